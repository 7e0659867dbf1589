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

    float freeTypeAscent (const char* data, int size)
    {
        FontVerticalMetrics metrics;

        if (! readFontVerticalMetrics (data, (size_t) size, metrics) || metrics.hheaAscender - metrics.hheaDescender <= 0)
            return 0.75f;

        return (float) metrics.hheaAscender / (float) (metrics.hheaAscender - metrics.hheaDescender);
    }

    struct KitFace
    {
        float heightScale = 1.0f;
        float ascent = 0.0f;
    };

    // The scale and ascent of the kit typeface the font uses, if it is one of the kit's.
    bool findKitFace (const juce::Font& font, KitFace& face)
    {
        auto* gfx = SharedGfx::getInstanceWithoutCreating();

        if (gfx == nullptr)
            return false;

        const auto* typeface = font.getTypefacePtr().get();

        if (typeface == nullptr)
            return false;

        if (typeface == gfx->regular.get())
            face = { gfx->regularHeightScale, gfx->regularAscent };
        else if (typeface == gfx->medium.get())
            face = { gfx->mediumHeightScale, gfx->mediumAscent };
        else if (typeface == gfx->bold.get())
            face = { gfx->boldHeightScale, gfx->boldAscent };
        else
            return false;

        return face.heightScale != 1.0f;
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
    , regularAscent (freeTypeAscent (BinaryData::PoppinsRegular_ttf, BinaryData::PoppinsRegular_ttfSize))
    , mediumAscent (freeTypeAscent (BinaryData::PoppinsMedium_ttf, BinaryData::PoppinsMedium_ttfSize))
    , boldAscent (freeTypeAscent (BinaryData::PoppinsBold_ttf, BinaryData::PoppinsBold_ttfSize))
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

// Where the platform measures a kit font as FreeType does (scale 1), JUCE's own figures are
// the design figures, bit for bit.
float designHeightOf (const juce::Font& font)
{
    KitFace face;
    return findKitFace (font, face) ? font.getHeight() / face.heightScale : font.getHeight();
}

float designAscentOf (const juce::Font& font)
{
    KitFace face;
    return findKitFace (font, face) ? designHeightOf (font) * face.ascent : font.getAscent();
}

float designDescentOf (const juce::Font& font)
{
    KitFace face;
    return findKitFace (font, face) ? designHeightOf (font) * (1.0f - face.ascent) : font.getDescent();
}
} // namespace vyr
