#pragma once

#include "ui/kit/DisplayCells.h"
#include "ui/kit/UIContainer.h"
#include "FireflyWing.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

// The name of a MIDI note with its octave: 60 gives "C4", 69 "A4", 0 "C-1".
juce::String midiNoteName (int note);

// A firefly whose upper (blue) and lower (white) wing pairs spread and fold with two engine values,
// with two frequencies of the engine shown in the lower corners as note name, deviation in
// semitones and frequency. All four values come from the display cells of the bound UI-only
// parameter, which must have at least four; the view has no mouse handling of its own.
class FireflyViewContainer : public UIContainer
{
public:
    FireflyViewContainer (ParameterUI* uiParameter, std::string containerName);
    ~FireflyViewContainer() override;

    // Draws nothing of its own: the wings and labels are its children.
    void paint (juce::Graphics&) override {}
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    // Updates the labels, and the wings when a fold changed.
    void refresh() override;

    // Takes the bound parameter's cells from the map; without four of them nothing is read.
    void attachDisplayCells (const DisplayCellMap& cells);
    // The three lines a label shows for a frequency in Hz.
    static juce::String frequencyText (float hz);

    // The first of the parameter's display cells: d0 and d1 the folds of the upper and lower
    // pair, d2 and d3 the frequencies of the left and right label.
    std::atomic<float>* displayCell = nullptr;
    juce::Label leftLabel;
    juce::Label rightLabel;
    juce::Label* labels[2] { &leftLabel, &rightLabel };
    juce::Font labelFont;
    float shownFrequencies[2] { 0.0f, 0.0f };
    float folds[2] { 0.0f, 0.0f };
    std::array<std::unique_ptr<FireflyWing>, 4> wings;

private:
    void positionWings();
};
