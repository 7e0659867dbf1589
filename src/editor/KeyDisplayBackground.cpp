/*
 * Renders the static sky and recolours the logo. makeBackground paints one image in a fixed order,
 * flat fill, glows, then stars, so later layers lie over earlier ones. Both public functions do
 * their full work on each call and keep nothing between calls, so repeated painting should reuse a
 * result.
 */
#include "editor/KeyDisplay.h"

namespace keydisplay
{
namespace
{
    struct SoftGlow
    {
        juce::uint32 colour;
        float centreX, centreY; // as proportions of the image size
        // In pixels, unlike the centres: a larger image moves the glows apart without enlarging
        // them.
        float radiusX, radiusY;
        float alphaLight, alphaDark;
    };

    constexpr SoftGlow softGlows[] {
        { 0xff8b5cff, 0.70f, 0.42f, 420.0f, 300.0f, 0.22f, 0.38f },
        { 0xffff4fd8, 0.86f, 0.70f, 360.0f, 260.0f, 0.18f, 0.26f },
        { 0xff3ff0ff, 0.56f, 0.18f, 380.0f, 260.0f, 0.20f, 0.18f },
        { 0xffffd166, 0.08f, 0.92f, 500.0f, 320.0f, 0.16f, 0.10f },
    };

    constexpr int numStars = 160;
    constexpr int starSeed = 7;

    juce::uint8 alphaByte (float alpha)
    {
        return static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)));
    }

    // JUCE's radial gradients are circular, so the glow is a circle of radius rx squashed about
    // its own centre, the first one by 300 / 420, about 0.71. The saved state keeps that squash
    // from reaching the next glow.
    void paintSoftGlow (juce::Graphics& g, const SoftGlow& glow, float width, float height, bool light)
    {
        const auto colour = juce::Colour (glow.colour);
        const float cx = glow.centreX * width;
        const float cy = glow.centreY * height;
        const float rx = glow.radiusX;

        juce::ColourGradient gradient (colour.withAlpha (alphaByte (light ? glow.alphaLight : glow.alphaDark)), cx, cy, colour.withAlpha ((juce::uint8) 0), cx + rx, cy, true);

        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::scale (1.0f, glow.radiusY / rx, cx, cy));
        g.setGradientFill (gradient);
        g.fillEllipse (cx - rx, cy - rx, 2.0f * rx, 2.0f * rx);
    }

    void paintStars (juce::Graphics& g, float width, float height, bool light)
    {
        const auto colour = juce::Colour (light ? 0xff7a6fb0 : 0xffffffff);
        // The fixed seed repeats one sequence, so the stars keep their proportional places at each
        // size and in both themes.
        juce::Random random (starSeed);

        for (int i = 0; i < numStars; ++i)
        {
            // The order of these four draws is part of the picture: adding or moving one
            // rearranges the sky. Radii run from 0.2 to 1.4 pixels, alpha from 0.08 to 0.63.
            const float x = random.nextFloat();
            const float y = random.nextFloat();
            const float r = random.nextFloat() * 1.2f + 0.2f;
            const float alpha = random.nextFloat() * 0.55f + 0.08f;

            g.setColour (colour.withAlpha (alpha));
            g.fillEllipse (x * width - r, y * height - r, 2.0f * r, 2.0f * r);
        }
    }
} // namespace

juce::Image makeBackground (int width, int height, bool light)
{
    juce::Image image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (image);
    const auto w = static_cast<float> (image.getWidth());
    const auto h = static_cast<float> (image.getHeight());

    g.fillAll (juce::Colour (light ? 0xfff4f1fb : 0xff05030c));

    for (const auto& glow : softGlows)
        paintSoftGlow (g, glow, w, h, light);

    paintStars (g, w, h, light);
    return image;
}

juce::Image tintLogo (const juce::Image& logo)
{
    if (logo.isNull())
        return {};

    // A logo that is already ARGB comes back sharing its pixels, so without the duplication below
    // the caller's image would be recoloured too.
    auto tinted = logo.convertedToFormat (juce::Image::ARGB);
    tinted.duplicateIfShared();
    juce::Image::BitmapData pixels (tinted, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            const auto high = juce::jmax (colour.getRed(), colour.getGreen(), colour.getBlue());
            const auto low = juce::jmin (colour.getRed(), colour.getGreen(), colour.getBlue());
            // Black would divide by zero. Red 200 with green and blue 100 gives saturation 0.5,
            // written back as 0.7, and brightness 0.78, written back as 0.43.
            const float saturation = high == 0 ? 0.0f : static_cast<float> (high - low) / static_cast<float> (high);
            const float brightness = static_cast<float> (high) / 255.0f;
            const float hue = saturation == 0.0f ? 0.0f : colour.getHue();

            pixels.setPixelColour (x, y, juce::Colour::fromHSV (hue, juce::jmin (1.0f, saturation * 1.4f), brightness * 0.55f, colour.getFloatAlpha()));
        }
    }

    return tinted;
}
} // namespace keydisplay
