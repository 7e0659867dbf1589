/*
 * Checks the typefaces that SharedGfx holds, the fonts makeFont builds on them, the embedded logo
 * bytes and the reader of a font's vertical metrics. The expected numbers are Poppins' own design
 * units, so the drawn text and the raw font data are checked against the same facts. Tests that go
 * through SharedGfx or makeFont declare a ScopedTempHome first, which also makes it the last local
 * to be destroyed.
 */
#include "ScopedTempHome.h"

#include "kit/FontMetricsTable.h"
#include "kit/SharedGfx.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

TEST (SharedGfxTest, HoldsTheThreeEmbeddedPoppinsWeightsAndEmptyLogoSlots)
{
    ScopedTempHome home;
    auto* gfx = vyr::SharedGfx::getInstance();
    ASSERT_NE (gfx, nullptr);
    EXPECT_EQ (vyr::SharedGfx::getInstance(), gfx);

    // The lines below dereference these pointers, so a null one has to end the test here.
    ASSERT_NE (gfx->regular, nullptr);
    ASSERT_NE (gfx->medium, nullptr);
    ASSERT_NE (gfx->bold, nullptr);

    // The family name is the same for all three, so it is the style that tells the weights apart.
    EXPECT_EQ (gfx->regular->getName(), "Poppins");
    EXPECT_EQ (gfx->medium->getName(), "Poppins");
    EXPECT_EQ (gfx->bold->getName(), "Poppins");
    EXPECT_EQ (gfx->regular->getStyle(), "Regular");
    EXPECT_EQ (gfx->medium->getStyle(), "Medium");
    EXPECT_EQ (gfx->bold->getStyle(), "Bold");

    EXPECT_TRUE (gfx->logo.isNull());
    EXPECT_TRUE (gfx->logoTinted.isNull());
}

TEST (SharedGfxTest, EmbeddedLogoIsAWideImageWithTransparency)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("vozuru_logo_png", size);
    ASSERT_NE (data, nullptr);

    const auto logo = juce::ImageCache::getFromMemory (data, size);
    ASSERT_TRUE (logo.isValid());
    EXPECT_GT (logo.getWidth(), logo.getHeight());
    EXPECT_TRUE (logo.hasAlphaChannel());
    EXPECT_EQ (logo.getPixelAt (0, 0).getAlpha(), 0);
    // Half the height serves as both x and y, which lands in the left part of a wide image: at 200
    // pixels tall the sample is (100, 100).
    EXPECT_EQ (logo.getPixelAt (logo.getHeight() / 2, logo.getHeight() / 2).getAlpha(), 255);
}

TEST (SharedGfxTest, MakeFontPicksTheTypefaceOfTheWeightAtTheHeight)
{
    ScopedTempHome home;
    auto* gfx = vyr::SharedGfx::getInstance();

    struct Case
    {
        int weight;
        juce::Typeface* expected;
    };

    // The last row passes the bare number 7 and expects bold, so a weight without a constant of
    // its own still gets a typeface.
    const Case cases[] = {
        { vyr::FontWeight::regular, gfx->regular.get() },
        { vyr::FontWeight::medium, gfx->medium.get() },
        { vyr::FontWeight::bold, gfx->bold.get() },
        { 7, gfx->bold.get() },
    };

    for (const auto& c : cases)
    {
        const auto font = vyr::makeFont (17.5f, c.weight);
        // Comparing pointers proves that the font uses the shared typeface object itself, not
        // another one with the same name.
        EXPECT_EQ (font.getTypefacePtr().get(), c.expected) << "weight " << c.weight;
        EXPECT_FLOAT_EQ (font.getHeight(), 17.5f);
        EXPECT_FALSE (font.isItalic());
    }
}

TEST (SharedGfxTest, WeightsDrawDifferentlyWide)
{
    ScopedTempHome home;
    const juce::String text ("KEY CENTER");
    const auto regular = vyr::makeFont (20.0f, vyr::FontWeight::regular).getStringWidthFloat (text);
    const auto bold = vyr::makeFont (20.0f, vyr::FontWeight::bold).getStringWidthFloat (text);
    // Ten characters at height 20 must average more than 5 pixels, so the comparison below cannot
    // pass on two near-zero widths.
    EXPECT_GT (regular, 50.0f);
    EXPECT_GT (bold, regular);
}

TEST (SharedGfxTest, TextIsAsWideAndAsTallOnEveryPlatform)
{
    // FreeType's measure of Poppins: glyphs scale with the 'hhea' height of 1400 units.
    ScopedTempHome home;
    const auto font = vyr::makeFont (28.0f, vyr::FontWeight::regular);
    // This is 0.02 pixels per unit: the H is 13.94 pixels tall and advances 13.84, and ascent 21
    // plus descent 7 fill the height of 28.
    const float unitsToPixels = 28.0f / 1400.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
    ASSERT_EQ (glyphs.getNumGlyphs(), 1);

    // Poppins draws its capital H 697 units tall; its advance is 692 units.
    juce::Path outline;
    glyphs.createPath (outline);
    EXPECT_NEAR (outline.getBounds().getHeight(), 697.0f * unitsToPixels, 0.05f);
    EXPECT_NEAR (font.getStringWidthFloat ("H"), 692.0f * unitsToPixels, 0.05f);
    EXPECT_NEAR (font.getAscent(), 1050.0f * unitsToPixels, 1.0e-4f);
    EXPECT_NEAR (font.getDescent(), 350.0f * unitsToPixels, 1.0e-4f);
}

TEST (FontMetricsTableTest, ReadsTheVerticalMetricsOrRefusesBrokenData)
{
    vyr::FontVerticalMetrics metrics;
    ASSERT_TRUE (vyr::readFontVerticalMetrics (BinaryData::PoppinsRegular_ttf, (size_t) BinaryData::PoppinsRegular_ttfSize, metrics));
    EXPECT_EQ (metrics.hheaAscender, 1050);
    EXPECT_EQ (metrics.hheaDescender, -350);
    EXPECT_EQ (metrics.winAscent, 1135);
    EXPECT_EQ (metrics.winDescent, 627);
    // The Windows extents are 1135 + 627 = 1762 units and the hhea extents 1050 + 350 = 1400, so
    // the scale is about 1.26.
    EXPECT_FLOAT_EQ (vyr::gdiFontHeightScale (metrics), 1762.0f / 1400.0f);

    // Cut inside the table directory, and cut before the tables it names.
    EXPECT_FALSE (vyr::readFontVerticalMetrics (BinaryData::PoppinsRegular_ttf, 40, metrics));
    // The array is complete and just the size passed is short, so a refusal proves that the reader
    // respects the size.
    EXPECT_FALSE (vyr::readFontVerticalMetrics (BinaryData::PoppinsRegular_ttf, 400, metrics));
    EXPECT_FALSE (vyr::readFontVerticalMetrics (nullptr, 1000, metrics));
    EXPECT_FLOAT_EQ (vyr::gdiFontHeightScale (vyr::FontVerticalMetrics {}), 1.0f);
}
