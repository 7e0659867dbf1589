#include "kit/SharedGfx.h"

#include "BinaryData.h"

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
