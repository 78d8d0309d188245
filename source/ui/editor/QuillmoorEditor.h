#pragma once

#include "ui/kit/SimpleButtonContainerDelegate.h"
#include "InstrumentEditor.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CurveSequencerContainer;
class FilterView;
class QuillmoorDSPKernel;
class QuillmoorProcessor;
class SampleViewContainer;

// A parameter value the listener noted for the timer.
struct WatchedParameter
{
    explicit WatchedParameter (int index) : parameterIndex (index) {}

    const int parameterIndex;
    std::atomic<float> value { 0.0f };
    std::atomic<bool> dirty { false };
};

// Whether recording the input needs a word of warning in the host running the plug-in: every host
// but Ableton Live and Bitwig Studio. Reads the host's identity, which allocates and reads files:
// message thread, once per editor.
bool hostNeedsRecordingWarning();

// The UI typeface for messages, made once per process.
juce::Typeface::Ptr getMessageTypeface();

// The product's editor: the instrument editor built from the product's design, with the finishing
// touches of individual controls; it connects the sample view to the sample storage and to the
// recorder, keeps sample start, loop start and sample end in order, feeds the motion-sequencer
// editor with its length, randomness and the step being played, shows the voices' read heads and
// grains, handles "LOAD" and "CROP", and warns that recording the input may not work in the host.
class QuillmoorEditor : public InstrumentEditor, public SimpleButtonContainerDelegate
{
public:
    explicit QuillmoorEditor (QuillmoorProcessor& processor);
    // With the host check made by the caller.
    QuillmoorEditor (QuillmoorProcessor& processor, bool hostNeedsWarning);
    ~QuillmoorEditor() override;

    // Any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;
    void simpleButtonClicked (SimpleButtonContainer* button) override;
    void resized() override;

    // Hands every voice's read heads and grains to the sample view.
    void updateReadHeads();

    std::vector<std::unique_ptr<WatchedParameter>> watchedParameters;
    QuillmoorDSPKernel* kernel = nullptr;
    CurveSequencerContainer* sequencerContainer = nullptr;
    SampleViewContainer* sampleViewContainer = nullptr;
    int lastStep = -1;
    std::unique_ptr<juce::Label> recordingWarning;
    std::atomic<bool> warningPending { false };
    std::atomic<bool> warningVisible { false };
    // Worked out once, when the editor is built.
    const bool needsRecordingWarning;

private:
    // A change of one of the three sample positions made off the message thread, whose order
    // adjustment waits for the next tick; the latest change of each wins.
    struct PendingPosition
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> pending { false };
    };

    template <typename T>
    T* containerAs (int parameterIndex) const;

    // What the design cannot say as data: the sample buttons report to this editor, and the motion
    // sequencer's guide lines and step fill.
    void applyControlSettings();
    void connectSampleView();
    void addRecordingWarning();
    // Message thread: moves the other two positions so that start <= loop start <= end.
    void keepPositionsInOrder (int parameterIndex, float value);
    void applyPendingPositions();
    void applyWatchedParameters();
    void flashCurrentStep();
    void cropSample();

    QuillmoorProcessor& quillmoorProcessor;
    FilterView* filterView = nullptr;
    std::atomic<float>* recordingSource = nullptr;
    // In the order SampleStart, SampleEnd, LoopStart.
    std::array<PendingPosition, 3> pendingPositions;
    std::atomic<int> pendingGridSnap { -1 };
    // Message thread: set while the positions are being put in order.
    bool adjustingPositions = false;
    juce::Component* recordingSourceContainer = nullptr;
};
