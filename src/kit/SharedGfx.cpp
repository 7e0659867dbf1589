#include "kit/SharedGfx.h"

#include "BinaryData.h"
#include "kit/FontMetricsTable.h"

namespace vyr
{
namespace
{
    juce::Typeface::Ptr typefaceFrom (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
} // namespace

JUCE_IMPLEMENT_SINGLETON (SharedGfx)

SharedGfx::SharedGfx()
    : regular (typefaceFrom (BinaryData::PoppinsRegular_ttf, BinaryData::PoppinsRegular_ttfSize))
    , medium (typefaceFrom (BinaryData::PoppinsMedium_ttf, BinaryData::PoppinsMedium_ttfSize))
    , bold (typefaceFrom (BinaryData::PoppinsBold_ttf, BinaryData::PoppinsBold_ttfSize))
    , regularHeightScale (platformFontHeightScale (BinaryData::PoppinsRegular_ttf, (size_t) BinaryData::PoppinsRegular_ttfSize))
    , mediumHeightScale (platformFontHeightScale (BinaryData::PoppinsMedium_ttf, (size_t) BinaryData::PoppinsMedium_ttfSize))
    , boldHeightScale (platformFontHeightScale (BinaryData::PoppinsBold_ttf, (size_t) BinaryData::PoppinsBold_ttfSize))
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
    const float heightScale = weight <= FontWeight::regular  ? gfx->regularHeightScale
                              : weight == FontWeight::medium ? gfx->mediumHeightScale
                                                             : gfx->boldHeightScale;

    if (typeface == nullptr)
        return juce::Font (height);

    // The one place where a kit font is built; JUCE 7 has no FontOptions.
    return juce::Font (typeface).withHeight (height * heightScale);
}
} // namespace vyr
