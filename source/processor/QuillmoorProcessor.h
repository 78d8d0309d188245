#pragma once

#include "presets/SampleViewDelegate.h"
#include "GuardedPointer.h"
#include "InstrumentProcessor.h"
#include "RecordingWriter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

// The product: creates its preset manager, its kernel and its buses, and records a new sample from
// its own input or output.
//
// The recorder: while "Record" is on, the audio thread copies the input ("RecordingSource" 0) or
// the output (1) of every segment into two RAM buffers, and from there into a 16-bit WAV writer
// whose disk writes run on the "Audio Recorder Thread". Everything that touches the file (opening
// it, completing it, reading it back as the new sample) and every display update runs on the
// message thread: the audio thread only moves the recorder from idle to recording to finishing and
// raises a flag. What is captured before the writer is ready waits in the RAM buffers and reaches
// the file later, so the file misses nothing.
class QuillmoorProcessor : public InstrumentProcessor
{
public:
    // Frames a recording may hold: 60 seconds at 44.1 kHz.
    static constexpr uint64_t maxRecordingFrames = 2646000;
    // RAM per channel: room beyond the limit for the segment that passes it.
    static constexpr uint64_t recordBufferFrames = maxRecordingFrames + 4096;
    // The RAM is made resident on the recorder thread ahead of the audio thread, which so never
    // meets a fresh page: this much from the start before any recording (0.37 s at 44.1 kHz, far
    // more than the recorder thread takes to notice that a recording started)...
    static constexpr uint64_t recordHeadFrames = 16384;
    // ...and this much beyond the frames recorded while a recording runs (6 s at 44.1 kHz, 1.4 s at
    // 192 kHz), which leaves the recorder thread seconds of slack behind a slow disk write.
    static constexpr uint64_t recordAheadFrames = 262144;

    QuillmoorProcessor();
    ~QuillmoorProcessor() override;

    // Makes the product's editor. The editor is built above the processor, so the plug-in's entry
    // point tells the processor how to make one, before it makes the first processor.
    using EditorFactory = juce::AudioProcessorEditor* (*) (QuillmoorProcessor&);
    static std::atomic<EditorFactory> editorFactory;

    // The editor editorFactory makes; null while none is set.
    juce::AudioProcessorEditor* createEditor() override;
    void renderSegment (juce::AudioBuffer<float>& buffer, int numSamples, int startSample) override;

    // Audio thread: starts or ends a recording as "Record" says, and captures one segment of the
    // given channels while recording. numChannels may be 0 (silence is recorded).
    void captureRecording (const float* const* channels, int numChannels, int numSamples, int startSample);

    // The editor's sample view, which shows the growing recording; set and cleared by the editor on
    // the message thread.
    GuardedPointer<SampleViewTarget> recordingView;

    // The recording on disk; deleted with the processor.
    juce::TemporaryFile recordingFile { ".wav" };

protected:
    void adjustRestoredState (juce::ValueTree& state) override;

private:
    enum RecorderState
    {
        idle,
        // The audio thread captures; the message thread opens the file and shows the recording.
        recording,
        // The audio thread has let go of the recording; the message thread completes it.
        finishing
    };

    static constexpr size_t recordStorageBytes = (size_t) recordBufferFrames * 2 * sizeof (float);

    struct UnmapDeleter
    {
        void operator() (float* p) const noexcept;
    };

    // The recorder thread's share of the RAM buffers: writing them ahead of the recording.
    struct RecordBufferToucher : juce::TimeSliceClient
    {
        explicit RecordBufferToucher (QuillmoorProcessor& p) : processor (p) {}
        int useTimeSlice() override;
        QuillmoorProcessor& processor;
    };

    // Audio thread.
    void startRecording();
    void stopRecording();
    void feedWriter();

    // The constructor, then the recorder thread: makes the RAM buffers resident up to frame end.
    void touchRecordBuffers (uint64_t end) noexcept;

    // Message thread: whatever the recorder asked for.
    void doRecorderWork();
    void openRecordingFile();
    void showRecording();
    void finishRecording();
    void switchRecordOff();

    std::array<const float*, 2> inputChannels { nullptr, nullptr };
    juce::TimeSliceThread recorderThread { "Audio Recorder Thread" };
    std::unique_ptr<RecordingWriter> writerHolder;
    std::atomic<RecordingWriter*> activeWriter { nullptr };
    std::atomic<int> recorderState { idle };
    // Frames of the current recording, counted by the audio thread and published to the message
    // thread; the RAM buffers hold them (up to recordBufferFrames).
    std::atomic<uint64_t> recordedFrames { 0 };
    // Set by the audio thread when a recording starts; read by the message thread afterwards.
    int recordingChannels = 2;
    double recordingRate = 44100.0;
    // Audio thread while recording, message thread while finishing: frames handed to the writer.
    uint64_t framesInFile = 0;
    uint64_t framesShown = 0;
    // The audio thread asks the message thread to switch "Record" off in the host.
    std::atomic<bool> recordSwitchOffPending { false };
    std::unique_ptr<float, UnmapDeleter> recordStorage;
    std::array<float*, 2> recordBuffers { nullptr, nullptr };
    // Frames of the RAM buffers made resident; raised by the constructor, then the recorder thread.
    std::atomic<uint64_t> residentRecordFrames { 0 };
    RecordBufferToucher recordBufferToucher { *this };
};
