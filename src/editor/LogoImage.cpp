/*
 * Shrinks an image to the exact pixel size it covers on screen and caches that result between
 * paints.
 */
#include "editor/LogoImage.h"

juce::Image LogoImage::resample (const juce::Image& source, int width, int height)
{
    if (source.isNull() || width < 1 || height < 1)
        return {};

    auto image = source.convertedToFormat (juce::Image::ARGB);

    // Halving stops before either side would fall below the target: 1000 square for a target of
    // 120 goes to 500, 250 and 125, then the last step makes 120.
    while (image.getWidth() >= 2 * width && image.getHeight() >= 2 * height)
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

    if (image.getWidth() == width && image.getHeight() == height)
        return image;

    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}

void LogoImage::draw (juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt (area.getWidth() * scale);
    const int height = juce::roundToInt (area.getHeight() * scale);

    if (width < 1 || height < 1)
        return;

    // Images compare by shared pixel data, not by content, so an equal copy is resampled again and
    // edits made in place go unnoticed.
    if (cachedSource != source || cached.getWidth() != width || cached.getHeight() != height)
    {
        cachedSource = source;
        cached = resample (source, width, height);
    }

    if (cached.isNull())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (cached, area, juce::RectanglePlacement::stretchToFit);
}
