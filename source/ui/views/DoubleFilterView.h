#pragma once

#include "dsp/BiquadFilter.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/kit/OnOffContainer.h"
#include "ui/kit/ParameterInfo.h"
#include "ui/kit/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

// The magnitude of a biquad at a normalised frequency (1 is half the design rate), in double precision.
double biquadMagnitude (const BiquadCoefficients& c, double normalisedFrequency);

// The combined response of a lowpass (first group) and a highpass (second group) in series, each
// with a handle that sets its frequency (left to right, logarithmic) and resonance (bottom to
// top), a label of its values, an optional on/off switch, and a translucent second curve at the
// values the engine plays. Any role of either group may be missing: a group draws and edits
// without it. Everything here runs on the message thread; the container hands host changes over
// through its refresh.
class DoubleFilterView : public UIView
{
public:
    static constexpr float lowestFrequencyHz = 12.0f;
    static constexpr float octavesAcross = 11.0f;
    static constexpr float highestFrequencyHz = 21940.299f;
    static constexpr float levelRangeDb = 24.0f;
    static constexpr float designSampleRate = 44100.0f;

    DoubleFilterView (FilterParameters first, FilterParameters second);
    ~DoubleFilterView() override;

    // Sets a host parameter to the plain value at a proportion of the info's range: in note space
    // for either frequency, linearly for anything else.
    virtual void setParameterProportion (float proportion, juce::AudioParameterFloat* hostParameter, const ParameterInfo& info);
    virtual void valueToProportion (float value, float& proportion, const ParameterInfo& info);

    // Message thread: looks up the host parameters and caches the engine's cells of frequency,
    // resonance and gain of both groups.
    void attach (juce::AudioProcessorValueTreeState& tree, const std::array<std::atomic<float>*, 6>& cells);
    // Message thread: a host value of one of the bound ids (taken from the container's listener).
    void parameterChanged (const juce::String& id, float value);
    // Message thread, every editor tick: follows the engine's values and repaints when dirty.
    void refresh();

    // The label text of a filter: "1000 Hz" over "-3.0 dB".
    static juce::String makeLabelText (float frequencyHz, float resonanceDb);
    // The closed outline under the combined response of the enabled groups at these values.
    juce::Path makeResponsePath (const std::array<float, 2>& frequency, const std::array<float, 2>& resonance,
                                 const std::array<float, 2>& gain);

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Sets the accent colour and the two handle shades.
    void setColours (juce::Colour accent);

    struct Group
    {
        FilterParameters parameters;
        std::unique_ptr<ParameterInfo> frequencyInfo;
        std::unique_ptr<ParameterInfo> resonanceInfo;
        juce::AudioParameterFloat* frequencyHost = nullptr;
        juce::AudioParameterFloat* resonanceHost = nullptr;
        juce::AudioParameterFloat* gainHost = nullptr;
        // Only read: its host parameter may be a bool parameter.
        juce::RangedAudioParameter* switchHost = nullptr;
        BiquadType type = BiquadType::lowpass;
        bool enabled = false;
        juce::Point<int> handle;
        float proportionX = 0.0f;
        float proportionY = 0.0f;
        juce::Label label;
        std::unique_ptr<OnOffContainer> filterSwitch;
    };

    std::array<Group, 2> groups;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    // The engine's frequency (a note), resonance and gain (dB) of the first then the second group.
    std::array<std::atomic<float>*, 6> displayCells {};
    std::array<float, 6> lastDisplayValues {};

    bool dragging = false;
    bool draggingFirst = true;
    bool hovering = false;
    bool firstIsNearer = true;
    juce::Point<int> pointer;
    bool dirty = false;

    juce::Path responsePath;
    juce::Path firstHandlePath;
    juce::Path secondHandlePath;
    juce::Path modulatedPath;

    juce::Colour lighterColour;
    juce::Colour darkerColour;

private:
    int handleX (float frequencyHz) const;
    int handleY (float resonanceDb) const;
    void updateLabel (size_t group, float frequencyHz, float resonanceDb);
    void dragStep (const juce::MouseEvent& event);
    bool hasModulatedCurve() const noexcept { return ! greyedOut && displayCells[0] != nullptr; }
};
