/*
 * Shows three segments in a pill and turns a mouse release into a value of the source parameter.
 * The release does not touch selectedIndex: it writes the parameter through the attachment, whose
 * callback stores the index and repaints.
 */
#include "editor/GlassSource.h"

#include "kit/KitGraphics.h"
#include "processor/ParameterLayout.h"
#include "views/ViewColours.h"

namespace
{
const char* const segmentLabels[3] { "AUTO", "BEAT", "VOZ" };

juce::RangedAudioParameter& sourceParameter (juce::AudioProcessorValueTreeState& parameters)
{
    auto* parameter = parameters.getParameter (parameterIds::source);
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

GlassSource::GlassSource (juce::AudioProcessorValueTreeState& parameters)
    : parameter (&sourceParameter (parameters))
    , attachment (*parameter,
                  [this] (float choice)
                  {
                      selectedIndex = juce::jlimit (0, 2, juce::roundToInt (choice));
                      repaint();
                  })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    // The attachment's callback otherwise runs only on later changes, so this call brings
    // selectedIndex in line with the current value.
    attachment.sendInitialUpdate();
}

int GlassSource::segmentForX (float x, float width) noexcept
{
    const float segmentWidth = width / 3.0f;
    // The negated comparison also catches a NaN width. A zero width or a non-finite x then picks
    // an end by the sign of x, and a NaN x gives 0.
    if (! (segmentWidth > 0.0f) || ! std::isfinite (x))
        return x > 0.0f ? 2 : 0;

    const float index = std::trunc (x / segmentWidth);
    // The float is clamped before the cast, since converting one outside the range of int is
    // undefined. At width 200, x = 150 gives 2.25, so segment 2.
    return juce::jlimit (0, 2, (int) juce::jlimit (-1.0f, 3.0f, index));
}

void GlassSource::mouseUp (const juce::MouseEvent& event)
{
    attachment.setValueAsCompleteGesture ((float) segmentForX (event.position.x, (float) getWidth()));
}

void GlassSource::paint (juce::Graphics& g)
{
    const float pillWidth = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const float pillHeight = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    vyr::drawGlassPill (g, { 1.0f, 1.0f, pillWidth, pillHeight });

    // At a width of 200 the pill is 198 wide and a segment (198 - 6) / 3 = 64, so segments start
    // at x = 4, 68 and 132.
    const float segmentWidth = juce::jmax (pillWidth - 6.0f, 0.0f) / 3.0f;
    const float innerHeight = juce::jmax (pillHeight - 6.0f, 0.0f);

    for (int i = 0; i < 3; ++i)
        paintSegment (g, i, 4.0f + (float) i * segmentWidth, segmentWidth, innerHeight);
}

void GlassSource::paintSegment (juce::Graphics& g, int index, float x, float segmentWidth, float innerHeight)
{
    const bool selected = index == selectedIndex;

    if (selected)
    {
        g.setGradientFill (juce::ColourGradient (viewColours::cyan, x, 0.0f, viewColours::violet, x + segmentWidth, 0.0f, false));
        g.fillRoundedRectangle (x, 4.0f, segmentWidth, innerHeight, innerHeight / 2.0f);
    }

    vyr::drawTrackedText (g,
                          segmentLabels[index],
                          x + segmentWidth / 2.0f,
                          innerHeight / 2.0f + 7.5f,
                          vyr::makeFont (9.5f, selected ? vyr::bold : vyr::medium),
                          2.5f,
                          selected ? viewColours::white : viewColours::muted(),
                          true);
}
