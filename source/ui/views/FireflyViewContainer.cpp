/*
 * Shows two engine frequencies as note names with tuning and Hz, and four wing components whose
 * widths follow two fold amounts. Attach binds the container's own display-cell map. Refresh then
 * reads four cells per tick, the first two as folds and the next two as frequencies. It touches a
 * label only when its frequency changed and re-lays the wings only when a fold changed. Resized
 * and refresh both end in positionWings, which sizes the wings from the current width and folds.
 */
#include "FireflyViewContainer.h"

#include "dsp/DSPMath.h"
#include "ui/kit/UIFont.h"

#include <algorithm>
#include <cmath>

juce::String midiNoteName (int note)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Brought into 0..11 for any note, however low.
    const int index = ((note % 12) + 12) % 12;
    // Note 60 reads C4: index 0, and 60 / 12 - 1 = 4; note 69 reads A4.
    return juce::String (names[index]) + juce::String (note / 12 - 1);
}

FireflyViewContainer::FireflyViewContainer (ParameterUI* uiParameter, std::string containerName)
    : UIContainer (uiParameter, std::move (containerName)), labelFont (getUIFont())
{
    leftLabel.setColour (juce::Label::textColourId, juce::Colour (0xff54bd61));
    leftLabel.setJustificationType (juce::Justification::left);
    rightLabel.setColour (juce::Label::textColourId, juce::Colour (0xff00b8f8));
    rightLabel.setJustificationType (juce::Justification::right);
    for (auto* label : labels)
        addAndMakeVisible (*label);
    for (int i = 0; i < 4; ++i)
    {
        wings[(size_t) i] = std::make_unique<FireflyWing> (i);
        addAndMakeVisible (*wings[(size_t) i]);
    }
    needsRefresh = true;
}

FireflyViewContainer::~FireflyViewContainer()
{
    for (auto& wing : wings)
        wing.reset();
}

void FireflyViewContainer::attach (juce::AudioProcessorValueTreeState&)
{
    attachDisplayCells (displayCells);
}

void FireflyViewContainer::attachDisplayCells (const DisplayCellMap& cells)
{
    displayCell = nullptr;
    // Refresh reads four cells, so a parameter publishing fewer keeps displayCell null and refresh
    // does nothing.
    if (parameter == nullptr || parameter->displayValueCount < 4)
        return;
    displayCell = cells.cellsFor (parameter->index).values;
}

juce::String FireflyViewContainer::frequencyText (float hz)
{
    // A frequency that is not a number reads as none at all.
    if (! std::isfinite (hz))
        hz = 0.0f;
    const float n = hzToNote (hz);
    const int nearest = roundToIndex (n);
    // Rounded to the two decimals shown before the sign is chosen, so that a note in tune reads
    // 0.00 rather than -0.00 or +0.00.
    float deviation = std::round ((n - (float) nearest) * 100.0f) / 100.0f;
    // -0.0 compares equal to 0, and assigning the literal drops its sign; for example n = 69.004
    // gives 0.4 before the division, which rounds to 0 and reads 0.00.
    if (deviation == 0.0f)
        deviation = 0.0f;
    return midiNoteName (nearest) + "\n" + (deviation > 0.0f ? "+" : "") + juce::String (deviation, 2) + "\n"
           + juce::String (hz, 1) + "Hz";
}

void FireflyViewContainer::refresh()
{
    if (displayCell == nullptr)
        return;
    for (int i = 0; i < 2; ++i)
    {
        // Cells 2 and 3 hold the frequencies for labels 0 and 1; a NaN or infinite value is
        // treated as 0 Hz.
        float f = displayCell[2 + i].load (std::memory_order_relaxed);
        if (! std::isfinite (f))
            f = 0.0f;
        if (f != shownFrequencies[i])
        {
            shownFrequencies[i] = f;
            labels[i]->setText (frequencyText (f), juce::dontSendNotification);
        }
    }
    float newFolds[2];
    for (int i = 0; i < 2; ++i)
    {
        const float d = displayCell[i].load (std::memory_order_relaxed);
        // Cells 0 and 1 are the folds of the first and second wing pair.
        newFolds[i] = std::isfinite (d) ? std::clamp (d, 0.0f, 1.0f) : 0.0f;
    }
    if (newFolds[0] != folds[0] || newFolds[1] != folds[1])
    {
        folds[0] = newFolds[0];
        folds[1] = newFolds[1];
        positionWings();
        repaint();
    }
}

void FireflyViewContainer::resized()
{
    UIContainer::resized();
    const int w = getWidth();
    const int h = getHeight();
    // The labels scale with the section around the view; alone, with the view itself.
    const float k = 0.18f * (float) (getParentComponent() != nullptr ? getParentComponent()->getHeight() : h);
    leftLabel.setBounds (0, (int) ((float) h - k), w / 4, (int) k);
    rightLabel.setBounds (3 * w / 4, (int) ((float) h - k), w / 4, (int) k);
    labelFont = getUIFontWithHeight (0.3f * k);
    for (auto* label : labels)
        label->setFont (labelFont);
    positionWings();
}

void FireflyViewContainer::positionWings()
{
    const float q = (float) getWidth() / 4.0f;
    const int h = getHeight();
    const float p0 = folds[0], p1 = folds[1];
    // With q = width / 4, a pair spans the middle half at fold 0 and shrinks toward the centre as
    // the fold grows: at width 400, fold 0 gives 100..199 and 200..300, and fold 1 gives 199..200
    // and 200..200.
    const int edges[4][2] { { (int) (q * (1.0f + p0)), (int) (2.0f * q - 1.0f) },
                            { (int) (2.0f * q), (int) (q * (3.0f - p0)) },
                            { (int) (q * (1.0f + p1)), (int) (2.0f * q - 1.0f) },
                            { (int) (2.0f * q), (int) (q * (3.0f - p1)) } };
    for (size_t i = 0; i < 4; ++i)
    {
        auto& wing = *wings[i];
        wing.fold = i < 2 ? p0 : p1;
        // Min and max keep each width non-negative where the edges cross, as wing 0's do at fold
        // 1.
        const int from = std::min (edges[i][0], edges[i][1]);
        const int to = std::max (edges[i][0], edges[i][1]);
        wing.setBounds (from, 0, to - from, h);
        wing.repaint();
    }
}
