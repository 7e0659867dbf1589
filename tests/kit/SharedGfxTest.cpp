#include "ScopedTempHome.h"

#include "kit/SharedGfx.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

TEST (SharedGfxTest, HoldsTheThreeEmbeddedPoppinsWeightsAndEmptyLogoSlots)
{
    ScopedTempHome home;
    auto* gfx = vyr::SharedGfx::getInstance();
    ASSERT_NE (gfx, nullptr);
    EXPECT_EQ (vyr::SharedGfx::getInstance(), gfx);

    ASSERT_NE (gfx->regular, nullptr);
    ASSERT_NE (gfx->medium, nullptr);
    ASSERT_NE (gfx->bold, nullptr);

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

    const Case cases[] = {
        { vyr::FontWeight::regular, gfx->regular.get() },
        { vyr::FontWeight::medium, gfx->medium.get() },
        { vyr::FontWeight::bold, gfx->bold.get() },
        { 7, gfx->bold.get() },
    };

    for (const auto& c : cases)
    {
        const auto font = vyr::makeFont (17.5f, c.weight);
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
    EXPECT_GT (regular, 50.0f);
    EXPECT_GT (bold, regular);
}
