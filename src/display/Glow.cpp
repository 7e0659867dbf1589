/*
 * Draws soft round glows by stretching a small tinted image over the target square. One falloff
 * mask is built per GlowCache, and tintedImage fills it with each requested colour once, keeping
 * the results in a bounded map. drawGlow applies the strength at paint time.
 */
#include "display/Glow.h"

#include <cmath>

namespace
{
juce::Image makeFalloffMask (int size)
{
    juce::Image mask (juce::Image::SingleChannel, size, size, true);
    juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::writeOnly);

    for (int row = 0; row < size; ++row)
    {
        for (int column = 0; column < size; ++column)
        {
            const float u = ((float) row + 0.5f) / (float) size * 2.0f - 1.0f;
            const float v = ((float) column + 0.5f) / (float) size * 2.0f - 1.0f;
            const float d = std::sqrt (u * u + v * v);
            // Corners lie beyond distance 1, where the power of a negative base would be NaN, so
            // they become 0. At d = 0.5 the value is 55.
            const int value = d >= 1.0f ? 0 : (int) (std::pow (1.0f - d, 2.2f) * 255.0f);
            *pixels.getPixelPointer (column, row) = (juce::uint8) juce::jlimit (0, 255, value);
        }
    }

    return mask;
}
} // namespace

GlowCache::GlowCache()
    : mask (makeFalloffMask (maskSize))
{
}

const juce::Image& GlowCache::tintedImage (juce::Colour colour)
{
    // Alpha is forced opaque so that shades differing only in alpha share one image; drawGlow puts
    // the alpha back through its opacity.
    const auto key = colour.withAlpha ((juce::uint8) 0xff).getARGB();

    if (auto found = tinted.find (key); found != tinted.end())
        return found->second;

    // Bounds the memory: a new colour beyond the limit starts the map afresh.
    if (tinted.size() >= maxTintedColours)
        tinted.clear();

    juce::Image image (juce::Image::ARGB, mask.getWidth(), mask.getHeight(), true);
    {
        juce::Graphics g (image);
        g.reduceClipRegion (mask, {});
        g.fillAll (juce::Colour (key));
    }

    // A later call may clear the map, so callers must not keep this reference.
    return tinted.emplace (key, image).first->second;
}

void drawGlow (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour, float opacity)
{
    // The negated comparison also rejects a NaN radius.
    if (! (radius > 0.5f) || ! std::isfinite (radius) || ! std::isfinite (cx) || ! std::isfinite (cy))
        return;

    const float strength = colour.getFloatAlpha() * opacity;
    if (! (strength > 0.002f))
        return;

    g.setOpacity (juce::jmin (strength, 1.0f));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    juce::SharedResourcePointer<GlowCache> cache;
    g.drawImage (cache->tintedImage (colour),
                 { cx - radius, cy - radius, 2.0f * radius, 2.0f * radius },
                 juce::RectanglePlacement::stretchToFit);

    g.setOpacity (1.0f);
}
