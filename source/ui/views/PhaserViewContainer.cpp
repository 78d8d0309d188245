/*
 * Draws a log-frequency grid clipped to a bowed frame and turns sideways drags into changes of the
 * frequency parameter. attach looks up the host parameter that mouseDown and mouseDrag move. The
 * press records the starting note, so each drag position is measured from it rather than added up
 * step by step. The frame path is built on the first paint after a resize and then reused.
 */
#include "PhaserViewContainer.h"

#include "dsp/DSPMath.h"
#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

PhaserViewContainer::PhaserViewContainer (Parameter* mainParameter, Parameter* frequency, std::string containerName)
    : UIContainer (mainParameter, std::move (containerName)), frequencyParameter (frequency)
{
}

PhaserViewContainer::~PhaserViewContainer() = default;

void PhaserViewContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    state = &tree;
    // Stays null when no frequency parameter was given or the tree has no float parameter with its
    // id; presses then do nothing.
    frequencyHostParameter = frequencyParameter != nullptr
                                 ? dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (frequencyParameter->id))
                                 : nullptr;
}

float PhaserViewContainer::xOf (float hz, float width)
{
    // Converts Hz to a note number (440 Hz is 69), then to a fraction of the range from lowestNote
    // to highestNote. For example, 1000 Hz is about note 83.2, so x is about 0.56 of the width.
    const float note = 12.0f * std::log2 (hz / 440.0f) + 69.0f;
    return std::clamp ((note - lowestNote) / (highestNote - lowestNote), 0.0f, 1.0f) * width;
}

void PhaserViewContainer::resized()
{
    UIContainer::resized();
    // Cleared so the next paint rebuilds the frame for the new size.
    framePath.clear();
}

void PhaserViewContainer::paint (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const float w = (float) W, h = (float) H;
    const float sw = UIScaleMetrics::strokeWidth();
    if (framePath.isEmpty())
    {
        framePath.startNewSubPath (1.0f, 1.0f);
        framePath.lineTo (1.0f, h - 1.0f);
        // The bottom edge bends up towards a control point at two thirds of the height and the top
        // edge bends down towards one at a third, so both bow inwards.
        framePath.quadraticTo ((float) (W / 2), (float) (2 * H / 3), w - 1.0f, h - 1.0f);
        framePath.lineTo (w - 1.0f, 1.0f);
        framePath.quadraticTo ((float) (W / 2), (float) (H / 3), 1.0f, 1.0f);
    }

    juce::Graphics::ScopedSaveState clip (g);
    // Everything drawn after this stays inside the frame until the saved state is restored at the
    // end of paint.
    g.reduceClipRegion (framePath);

    const juce::PathStrokeType gridStroke (sw, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    auto drawLines = [&] (const std::vector<float>& frequencies, juce::uint8 alpha) {
        juce::Path lines;
        for (float hz : frequencies)
        {
            const float x = xOf (hz, w);
            lines.startNewSubPath (x, 0.0f);
            lines.lineTo (x, h);
        }
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.strokePath (lines, gridStroke);
    };
    // Minor lines are drawn first, so the brighter major lines at 100 Hz, 1 kHz and 10 kHz draw
    // over them.
    drawLines (minorFrequencies, 26);
    drawLines (majorFrequencies, 102);

    juce::Path centre;
    centre.startNewSubPath (0.0f, (float) (H / 2));
    centre.lineTo (w, (float) (H / 2));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
    g.strokePath (centre, juce::PathStrokeType (sw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xffffffff));
    g.strokePath (framePath, juce::PathStrokeType (3.0f * sw, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PhaserViewContainer::mouseDown (const juce::MouseEvent& event)
{
    dragging = false;
    // Replaces the base press: a right click opens nothing here.
    if (event.mods.isRightButtonDown() || frequencyHostParameter == nullptr || getWidth() <= 0)
        return;
    beginUndoTransaction (state);
    const auto position = event.getEventRelativeTo (this).position;
    pressX = (int) position.x;
    pressY = (int) position.y;
    noteAtPress = hzToNote (plainValueOf (*frequencyHostParameter));
    dragging = true;
}

void PhaserViewContainer::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging || event.mods.isRightButtonDown() || getWidth() <= 0)
        return;
    const float x = event.getEventRelativeTo (this).position.x;
    // Measures the offset from the press in semitones: on a 254-pixel view, moving 20 pixels to
    // the right adds 10 to the note at the press.
    const float n = (x - (float) pressX) / (float) getWidth() * 127.0f + noteAtPress;
    setPlainValue (*frequencyHostParameter, noteToHz (n));
}
