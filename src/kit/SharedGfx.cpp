#include "kit/SharedGfx.h"

#include "BinaryData.h"
#include "kit/FontMetricsTable.h"
#include "kit/MatchedTypeface.h"

namespace vyr
{
namespace
{
    juce::Typeface::Ptr typefaceFrom (const char* data, int size, [[maybe_unused]] const char* style)
    {
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
#if JUCE_WINDOWS
        // Windows measures the font by other metrics than FreeType, which the window was
        // designed with: text would come out a fifth smaller and sit lower.
        FontVerticalMetrics metrics;

        if (typeface != nullptr && readFontVerticalMetrics (data, (size_t) size, metrics)
            && metrics.hheaAscender - metrics.hheaDescender > 0)
            return new MatchedTypeface (typeface,
                                        gdiFontHeightScale (metrics),
                                        (float) metrics.hheaAscender / (float) (metrics.hheaAscender - metrics.hheaDescender),
                                        "Poppins",
                                        style);
#endif
        return typeface;
    }
} // namespace

JUCE_IMPLEMENT_SINGLETON (SharedGfx)

SharedGfx::SharedGfx()
    : regular (typefaceFrom (BinaryData::PoppinsRegular_ttf, BinaryData::PoppinsRegular_ttfSize, "Regular"))
    , medium (typefaceFrom (BinaryData::PoppinsMedium_ttf, BinaryData::PoppinsMedium_ttfSize, "Medium"))
    , bold (typefaceFrom (BinaryData::PoppinsBold_ttf, BinaryData::PoppinsBold_ttfSize, "Bold"))
{
}

SharedGfx::~SharedGfx()
{
    clearSingletonInstance();
}

juce::Font makeFont (float height, int weight)
{
    auto* gfx = SharedGfx::getInstance();

    if (gfx == nullptr)
        return juce::Font (height);

    auto typeface = weight <= FontWeight::regular  ? gfx->regular
                    : weight == FontWeight::medium ? gfx->medium
                                                   : gfx->bold;

    if (typeface == nullptr)
        return juce::Font (height);

    // The one place where a kit font is built; JUCE 7 has no FontOptions.
    return juce::Font (typeface).withHeight (height);
}
} // namespace vyr
