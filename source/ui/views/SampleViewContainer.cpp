/*
 * Connects the sample parameters and the handed-over sample buffers to the sample view. The
 * parameter listener, setSampleBuffer and showSample only store a value, a flag or a record.
 * refresh, on the message thread, takes what they stored and applies it to the lanes, cursors and
 * loop display, repaints the lanes that were marked and lays the lanes out again when the channel
 * count changed. Cursor drags go the other way: they write plain values into the three float
 * parameters that attach looked up. The destructor removes only the listeners that attach
 * registered.
 */
#include "SampleViewContainer.h"

#include <cmath>

namespace
{
// updateLoopDisplay hides the loop in cloudMode and shows a crossfade only in normalMode.
constexpr int cloudMode = 2;
constexpr int normalMode = 0;

// The chooser opens on the desktop when it exists as a directory, and on a default-constructed
// File otherwise.
juce::File chooserStartFolder()
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    return desktop.isDirectory() ? desktop : juce::File();
}
} // namespace

SampleViewContainer::SampleViewContainer (ParameterBase* boundParameter, std::vector<ParameterBase*> parameters, std::string containerName)
    : UIContainer (boundParameter, std::move (containerName)), sampleView (std::make_unique<SampleView> (this))
{
    // The wildcard is read once, from the formats the sample view has registered by this point.
    chooser = std::make_unique<juce::FileChooser> ("Open audio file...", chooserStartFolder(), sampleView->getFileWildcard());
    addAndMakeVisible (*sampleView);
    needsRefresh = true;

    // At most slotCount parameters are copied, so slots past a short vector stay null. A null
    // parameter leaves its id empty, and attach skips that slot.
    for (size_t slot = 0; slot < slotCount && slot < parameters.size(); ++slot)
    {
        sampleParameters[slot] = parameters[slot];
        if (parameters[slot] != nullptr)
            ids[slot] = juce::String (juce::CharPointer_UTF8 (parameters[slot]->id.c_str()));
    }
}

SampleViewContainer::~SampleViewContainer()
{
    // Only slots that attach flagged had a listener added. Before attach, state is null and
    // nothing is removed.
    if (state != nullptr)
        for (size_t slot = 0; slot < slotCount; ++slot)
            if (listening[slot])
                state->removeParameterListener (ids[slot], this);
}

void SampleViewContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    // The view fills the container minus its four margins, and each cast truncates toward zero.
    sampleView->setBounds ((int) left, (int) top, (int) ((float) getWidth() - left - getRightMargin()),
                           (int) ((float) getHeight() - top - getBottomMargin()));
}

// Maps a plain parameter value to what apply expects. Switches are rounded, and gain in decibels
// becomes linear: -6 gives 10^(-0.3) ≈ 0.501. Every other slot is divided by 100, so 25 becomes
// 0.25. It is static and touches no member, so parameterChanged can call it on any thread.
float SampleViewContainer::converted (int slot, float plainValue) noexcept
{
    switch (slot)
    {
        case reverseSlot:
        case samplerModeSlot:
        case loopModeSlot: return std::round (plainValue);
        case sampleGainSlot: return std::pow (10.0f, plainValue / 20.0f);
        default: return plainValue / 100.0f;
    }
}

// Message thread only, because it touches components. The three mode slots store their value and
// then redraw the loop display, which depends on all three.
void SampleViewContainer::apply (int slot, float value)
{
    switch (slot)
    {
        // The value arrives already rounded, so any non-zero value means reversed.
        case reverseSlot: sampleView->setReverse (value != 0.0f); break;
        case sampleGainSlot: sampleView->setDisplayGain (value); break;
        case sampleStartSlot: sampleView->setSampleStart (value); break;
        case sampleEndSlot: sampleView->setSampleEnd (value); break;
        case loopStartSlot: sampleView->setLoopStart (value); break;
        case samplerModeSlot:
            samplerMode = (int) value;
            updateLoopDisplay();
            break;
        case loopModeSlot:
            loopMode = (int) value;
            updateLoopDisplay();
            break;
        case loopCrossfadeSlot:
            crossfade = value;
            updateLoopDisplay();
            break;
        default: break;
    }
}

void SampleViewContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // Kept so that the destructor can remove the listeners again.
    state = &tree;
    for (size_t slot = 0; slot < slotCount; ++slot)
    {
        // An id the tree does not know gets no listener; its slot is never flagged.
        if (sampleParameters[slot] == nullptr || tree.getParameter (ids[slot]) == nullptr)
            continue;
        // The flag is set before the listener is added, so a callback that arrives at once already
        // finds its slot listened to.
        listening[slot] = true;
        tree.addParameterListener (ids[slot], this);
    }

    // Returns null for a slot that is not listened to, or whose tree parameter is not an
    // AudioParameterFloat; a drag of that cursor then changes nothing.
    auto hostFloat = [&tree, this] (int slot) {
        return listening[(size_t) slot] ? dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (ids[(size_t) slot])) : nullptr;
    };
    sampleStartParameter = hostFloat (sampleStartSlot);
    sampleEndParameter = hostFloat (sampleEndSlot);
    loopStartParameter = hostFloat (loopStartSlot);

    // Listeners report only later changes, so the current values are shown here, converted the
    // same way parameterChanged converts them.
    for (int slot = 0; slot < slotCount; ++slot)
        if (listening[(size_t) slot])
            apply (slot, converted (slot, tree.getRawParameterValue (ids[(size_t) slot])->load()));
    // Runs even when no mode slot is listened to, so the loop display matches the defaults
    // (LoopMode 0 keeps the loop hidden).
    updateLoopDisplay();
}

void SampleViewContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A linear search over the slot ids; an id that matches no listened slot is ignored.
    for (int slot = 0; slot < slotCount; ++slot)
    {
        if (listening[(size_t) slot].load (std::memory_order_relaxed) && parameterID == ids[(size_t) slot])
        {
            // Value first, flag second: refresh takes the flag before it reads the value, so a
            // change that lands during a refresh is applied at the next one.
            auto& record = pending[(size_t) slot];
            record.value.store (converted (slot, newValue), std::memory_order_relaxed);
            record.changed.store (true, std::memory_order_release);
            return;
        }
    }
}

void SampleViewContainer::setSampleBuffer (float* const* channels, unsigned numChannels, uint64_t numSamples)
{
    // Does not take ownerLock, so it never blocks, and it leaves publishedOwner as it is.
    handOver.publish (channels, numChannels, numSamples);
}

void SampleViewContainer::showSample (float* const* channels, unsigned numChannels, uint64_t numSamples,
                                      std::shared_ptr<const void> owner)
{
    // refresh takes the record and copies the owner under this same lock, so the record and its
    // owner stay paired.
    std::lock_guard<std::mutex> lock (ownerLock);
    handOver.publish (channels, numChannels, numSamples);
    publishedOwner = std::move (owner);
}

void SampleViewContainer::showSampleBuffer (const SampleBufferRecord& record)
{
    auto& window = sampleView->getWindow();
    // The channel count may exceed maxChannelCount; the loop below stops at maxChannelCount lanes.
    window.setChannelCount (record.numChannels);
    // A waveform above the new channel count lets go of its channel: the storage it pointed into
    // belongs to the sample that is no longer shown, and the zoom and reverse still update every
    // waveform.
    for (unsigned c = 0; c < SampleWindow::maxChannelCount; ++c)
    {
        auto& waveform = window.getWaveform (c);
        if (c < record.numChannels)
            waveform.setChannel (record.channels[c], record.length);
        else
            waveform.setChannel (nullptr, 0);
        // For a lane that has just been released this returns at once, and paint then draws
        // nothing for it.
        waveform.updateDisplayBuffer();
        waveform.needsRepaint = true;
        waveform.needsNewPath = true;
    }
    // Lane visibility and bounds are settled at the end of the same refresh.
    window.channelLayoutPending = true;
    sampleView->setSampleLength (record.length);
}

void SampleViewContainer::refresh()
{
    // The sample is taken first, so parameter changes applied in the same tick already reach the
    // new lanes; the zoom reset, repaints and layout come after both.
    SampleBufferRecord record;
    bool taken = false;
    {
        // The record taken is the latest handed over: the latest showSample's (whose owner is
        // publishedOwner) or a later setSampleBuffer's, whose storage needs no owner.
        std::lock_guard<std::mutex> lock (ownerLock);
        taken = handOver.take (record);
        if (taken)
            shownOwner = publishedOwner;
    }
    if (taken)
        showSampleBuffer (record);

    for (int slot = 0; slot < slotCount; ++slot)
    {
        auto& entry = pending[(size_t) slot];
        // The acquire exchange pairs with the release store in parameterChanged, so the value read
        // is at least as new as the flag.
        if (entry.changed.exchange (false, std::memory_order_acquire))
            apply (slot, entry.value.load (std::memory_order_relaxed));
    }

    if (sampleView->zoomResetPending)
        sampleView->resetZoom();

    auto& window = sampleView->getWindow();
    for (size_t c = 0; c < SampleWindow::maxChannelCount; ++c)
    {
        auto& waveform = window.getWaveform (c);
        // Only lanes marked since the last tick are repainted.
        if (waveform.needsRepaint)
        {
            waveform.repaint();
            waveform.needsRepaint = false;
        }
    }

    if (window.channelLayoutPending)
    {
        for (uint64_t c = 0; c < SampleWindow::maxChannelCount; ++c)
            window.getWaveform ((size_t) c).setVisible (c < window.getChannelCount());
        window.resized();
        window.channelLayoutPending = false;
    }
}

void SampleViewContainer::updateLoopDisplay()
{
    auto& controls = sampleView->getWindow().getControlView();
    // The loop shows when LoopMode is non-zero outside cloud mode; the crossfade is drawn only in
    // normal mode and is 0 otherwise.
    controls.setLoopVisible (loopMode != 0 && samplerMode != cloudMode);
    controls.setCrossfade (samplerMode == normalMode ? crossfade : 0.0f);
}

void SampleViewContainer::sampleStartMoved (float position)
{
    // The cursor's fraction becomes a plain percent value, so 0.25 becomes 25.
    if (sampleStartParameter != nullptr)
        *sampleStartParameter = position * 100.0f;
}

void SampleViewContainer::sampleEndMoved (float position)
{
    if (sampleEndParameter != nullptr)
        *sampleEndParameter = position * 100.0f;
}

void SampleViewContainer::loopStartMoved (float position)
{
    if (loopStartParameter != nullptr)
        *loopStartParameter = position * 100.0f;
}

void SampleViewContainer::setSampleViewDelegate (SampleViewDelegate* delegate)
{
    // Stored on the view, which uses it for drops and loads.
    sampleView->delegate = delegate;
}

SampleViewDelegate* SampleViewContainer::getSampleViewDelegate() const noexcept
{
    return sampleView->delegate;
}

void SampleViewContainer::launchFileChooser()
{
    // The SafePointer turns a completion that arrives after the container is destroyed into a
    // no-op.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe = juce::Component::SafePointer<SampleViewContainer> (this)] (const juce::FileChooser& done) {
                              if (safe != nullptr)
                                  safe->fileChosen (done);
                          });
}

void SampleViewContainer::fileChosen (const juce::FileChooser& done)
{
    const auto results = done.getResults();
    // A cancelled chooser gives no results, and so an empty path, which loadChosenPath does not
    // load.
    loadChosenPath (results.isEmpty() ? juce::String() : results.getReference (0).getFullPathName());
}

void SampleViewContainer::loadChosenPath (const juce::String& path)
{
    // For example, "C:\music\kick.wav" gives "kick.wav" and is loaded, while a path ending in a
    // backslash gives "" and nothing is loaded.
    const auto filePart = path.fromLastOccurrenceOf ("\\", false, false);
    if (filePart.isNotEmpty())
        sampleView->loadFile (path);
}
