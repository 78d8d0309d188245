#include "QuillmoorProcessor.h"

#include "dsp/VectorOps.h"
#include "engine/QuillmoorDSPKernel.h"
#include "processor/ParameterIds.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr int kRecordBitsPerSample = 16;
constexpr size_t kFileBufferBytes = 32768;
constexpr int kWriterQueueFrames = 32768;
constexpr int kRecorderThreadStopMs = 2000;
// How often the recorder thread looks at the recording to write the RAM ahead of it.
constexpr int kTouchIntervalMs = 5;

QuillmoorDSPKernel& productKernel (DSPKernel& kernel)
{
    return static_cast<QuillmoorDSPKernel&> (kernel);
}
} // namespace

void QuillmoorProcessor::UnmapDeleter::operator() (float* p) const noexcept
{
    munmap (p, recordStorageBytes);
}

QuillmoorProcessor::QuillmoorProcessor()
    : InstrumentProcessor (new QuillmoorDSPKernel(), "tndrqlmr", new QuillmoorPresetManager(),
                           BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true))
{
    recorderThread.startThread();

    // An anonymous mapping: zeroed, and pages that no recording reaches take no memory. The start is
    // made resident now, the rest by the recorder thread ahead of each recording.
    void* mapping = mmap (nullptr, recordStorageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    auto* storage = static_cast<float*> (mapping);
    recordStorage.reset (storage);
    for (size_t c = 0; c < recordBuffers.size(); ++c)
        recordBuffers[c] = storage + c * (size_t) recordBufferFrames;
    touchRecordBuffers (recordHeadFrames);
    recorderThread.addTimeSliceClient (&recordBufferToucher);

    messageThreadTasks.setHandler (MessageThreadTasks::RecorderWork, [this] { doRecorderWork(); });

    selectedPage = 1;
}

QuillmoorProcessor::~QuillmoorProcessor()
{
    // A recording still running is discarded with the instance: its file is completed and deleted,
    // never read back.
    messageThreadTasks.setHandler (MessageThreadTasks::RecorderWork, nullptr);
    recorderThread.removeTimeSliceClient (&recordBufferToucher);
    activeWriter.store (nullptr);
    recordStorage.reset();
    writerHolder.reset();
    recorderThread.stopThread (kRecorderThreadStopMs);
    // recordingFile, the last member to go, deletes the file.
}

std::atomic<QuillmoorProcessor::EditorFactory> QuillmoorProcessor::editorFactory { nullptr };

juce::AudioProcessorEditor* QuillmoorProcessor::createEditor()
{
    const auto make = editorFactory.load();
    return make != nullptr ? make (*this) : nullptr;
}

void QuillmoorProcessor::adjustRestoredState (juce::ValueTree& state)
{
    // A restored project or a loaded preset never starts a recording: a project saved while
    // recording would otherwise record again when reopened and replace its own sample.
    const juce::String record (juce::CharPointer_UTF8 (kernel->getParameterList()->getParameter (ParameterIds::Record)->id.c_str()));
    state.getChildWithProperty ("id", record).setProperty ("value", 0.0f, nullptr);
}

void QuillmoorProcessor::renderSegment (juce::AudioBuffer<float>& buffer, int numSamples, int startSample)
{
    auto& k = productKernel (*kernel);

    // "Record" and its source take effect in the block in which the host changes them: the input
    // is captured before the render, so the changes the render would take up are taken up here.
    k.applyPendingChanges();

    // The host's input arrives in the channels that the render overwrites: capture it first.
    const int inputs = std::min ({ getMainBusNumInputChannels(), buffer.getNumChannels(), (int) inputChannels.size() });
    for (int i = 0; i < (int) inputChannels.size(); ++i)
        inputChannels[(size_t) i] = i < inputs ? buffer.getReadPointer (i) : nullptr;
    if (k.recordSource.load() == 0)
        captureRecording (inputChannels.data(), inputs, numSamples, startSample);

    InstrumentProcessor::renderSegment (buffer, numSamples, startSample);

    if (k.recordSource.load() == 1)
    {
        const int outputs = std::min ({ getMainBusNumOutputChannels(), buffer.getNumChannels(), (int) outputChannels.size() });
        captureRecording (outputChannels.data(), outputs, numSamples, startSample);
    }
}

void QuillmoorProcessor::captureRecording (const float* const* channels, int numChannels, int numSamples, int startSample)
{
    auto& k = productKernel (*kernel);
    const bool recordOn = k.recordEnabled.load();
    const int state = recorderState.load (std::memory_order_acquire);

    if (state == idle && recordOn)
        startRecording();
    else if (state == recording && ! recordOn)
        stopRecording();

    if (recorderState.load (std::memory_order_relaxed) != recording || numSamples <= 0)
        return;

    // Copy into RAM; a channel the source lacks repeats channel 0, so that the file and the display
    // never meet a missing channel.
    const auto frames = recordedFrames.load (std::memory_order_relaxed);
    const auto room = frames < recordBufferFrames ? recordBufferFrames - frames : 0;
    const auto fitting = (size_t) std::min<uint64_t> ((uint64_t) numSamples, room);
    for (int c = 0; c < recordingChannels; ++c)
    {
        float* destination = recordBuffers[(size_t) c] + frames;
        if (numChannels > 0)
            vec::copy (channels[std::min (c, numChannels - 1)] + startSample, destination, fitting);
        else
            vec::zero (destination, fitting);
    }

    const auto total = frames + (uint64_t) numSamples;
    recordedFrames.store (total, std::memory_order_release);
    feedWriter();

    if (total > maxRecordingFrames)
    {
        // The kernel's flag goes off at once, so that the next segment does not start a new
        // recording before the host parameter follows; the message thread switches that.
        k.recordEnabled.store (false);
        recordSwitchOffPending.store (true);
        stopRecording();
        return;
    }

    // The message thread opens the file when it is not open yet and shows the recording so far.
    messageThreadTasks.raise (MessageThreadTasks::RecorderWork);
}

void QuillmoorProcessor::startRecording()
{
    recordingChannels = std::clamp (kernel->numChannels, 1, (int) recordBuffers.size());
    recordingRate = kernel->sampleRate;
    recordedFrames.store (0, std::memory_order_relaxed);
    framesInFile = 0;
    recorderState.store (recording, std::memory_order_release);
}

void QuillmoorProcessor::stopRecording()
{
    // From here on the audio thread leaves the writer and the RAM buffers to the message thread,
    // which completes the file.
    recorderState.store (finishing, std::memory_order_release);
    messageThreadTasks.raise (MessageThreadTasks::RecorderWork);
}

void QuillmoorProcessor::feedWriter()
{
    auto* writer = activeWriter.load (std::memory_order_acquire);
    if (writer == nullptr)
        return;

    // Hand the writer what the RAM holds beyond what it has already got, as far as its queue has
    // room; what does not fit now goes in a later segment or when the file is completed.
    const auto held = std::min (recordedFrames.load (std::memory_order_relaxed), recordBufferFrames);
    const auto frames = std::min<uint64_t> (held - framesInFile, (uint64_t) writer->getFreeSpace());
    if (frames == 0)
        return;

    std::array<const float*, 2> from { recordBuffers[0] + framesInFile, recordBuffers[1] + framesInFile };
    if (writer->write (from.data(), (int) frames))
        framesInFile += frames;
}

void QuillmoorProcessor::touchRecordBuffers (uint64_t end) noexcept
{
    const auto from = residentRecordFrames.load (std::memory_order_relaxed);
    end = std::min (end, recordBufferFrames);
    if (end <= from)
        return;

    // The system makes the pages resident and writable as a write would, without writing: the
    // audio thread may be recording into the same pages meanwhile. A system too old for that
    // leaves the faults to the audio thread, as a plain allocation would.
#ifdef MADV_POPULATE_WRITE
    const auto page = (uintptr_t) sysconf (_SC_PAGESIZE);
    for (auto* channel : recordBuffers)
    {
        const auto first = (uintptr_t) (channel + from) / page * page;
        const auto last = (uintptr_t) (channel + end);
        madvise ((void*) first, (size_t) (last - first), MADV_POPULATE_WRITE);
    }
#endif
    residentRecordFrames.store (end, std::memory_order_relaxed);
}

int QuillmoorProcessor::RecordBufferToucher::useTimeSlice()
{
    if (processor.recorderState.load (std::memory_order_acquire) == recording)
        processor.touchRecordBuffers (processor.recordedFrames.load (std::memory_order_acquire) + recordAheadFrames);
    return kTouchIntervalMs;
}

void QuillmoorProcessor::doRecorderWork()
{
    const int state = recorderState.load (std::memory_order_acquire);
    if (state != idle)
    {
        if (writerHolder == nullptr)
            openRecordingFile();

        if (state == recording)
            showRecording();
        else
            finishRecording();
    }

    if (recordSwitchOffPending.exchange (false))
        switchRecordOff();
}

void QuillmoorProcessor::openRecordingFile()
{
    // A new recording replaces the previous one's file.
    const auto file = recordingFile.getFile();
    file.deleteFile();

    auto stream = std::make_unique<juce::FileOutputStream> (file, kFileBufferBytes);
    if (! stream->openedOk())
        return;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> fileWriter (
        wav.createWriterFor (stream.get(), recordingRate, juce::AudioChannelSet::canonicalChannelSet (recordingChannels),
                             kRecordBitsPerSample, {}, 0));
    if (fileWriter == nullptr)
        return;
    stream.release(); // the writer owns it now

    writerHolder = std::make_unique<RecordingWriter> (std::move (fileWriter), recorderThread, kWriterQueueFrames);
    activeWriter.store (writerHolder.get(), std::memory_order_release);
}

void QuillmoorProcessor::showRecording()
{
    const auto frames = std::min (recordedFrames.load (std::memory_order_acquire), recordBufferFrames);
    if (frames == 0 || frames == framesShown)
        return;

    framesShown = frames;
    recordingView.call ([this, frames] (SampleViewTarget& view) {
        view.setSampleBuffer (recordBuffers.data(), (unsigned) recordingChannels, frames);
    });
}

void QuillmoorProcessor::finishRecording()
{
    activeWriter.store (nullptr, std::memory_order_release);

    if (writerHolder != nullptr)
    {
        // The audio thread has let go of the writer and of the RAM: hand the file what the queue
        // could not take, then complete it and make it the sample.
        writerHolder->stopBackgroundWrites();
        const auto held = std::min (recordedFrames.load (std::memory_order_acquire), recordBufferFrames);
        if (held > framesInFile)
        {
            std::array<const float*, 2> from { recordBuffers[0] + framesInFile, recordBuffers[1] + framesInFile };
            writerHolder->writeDirectly (from.data(), (int) (held - framesInFile));
        }
        writerHolder.reset();
        static_cast<QuillmoorPresetManager&> (*presetManager).importSampleFile (recordingFile.getFile());
    }

    framesShown = 0;
    recordedFrames.store (0, std::memory_order_relaxed);
    recorderState.store (idle, std::memory_order_release);
}

void QuillmoorProcessor::switchRecordOff()
{
    const juce::String id (juce::CharPointer_UTF8 (getParameterList()->getParameter (ParameterIds::Record)->id.c_str()));
    if (auto* record = valueTreeState->getParameter (id); record != nullptr && record->getValue() != 0.0f)
        record->setValueNotifyingHost (0.0f);
}
