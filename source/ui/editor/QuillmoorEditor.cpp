/*
 * Builds the product's editor on the instrument editor and keeps its sample and sequencer views in
 * step with the parameters and the engine. parameterChanged can run on any thread. On the message
 * thread it puts the sample positions in order at once; otherwise it stores changes in atomics
 * that timerCallback applies on the message thread. Each tick also flashes the step the kernel
 * reports and hands the voices' read heads and grains to the sample view. The constructor starts
 * listening last, and the destructor stops first, before it disconnects the sample view.
 */
#include "QuillmoorEditor.h"

#include "engine/QuillmoorDSPKernel.h"
#include "engine/SamplerPolySynth.h"
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "ui/kit/DropdownListContainer.h"
#include "ui/kit/OnOffContainer.h"
#include "ui/kit/Page.h"
#include "ui/kit/PeakMeterContainer.h"
#include "ui/kit/RadioContainer.h"
#include "ui/kit/Section.h"
#include "ui/kit/SimpleButtonContainer.h"
#include "ui/kit/SliderContainer.h"
#include "ui/views/CurveSequencerContainer.h"
#include "ui/views/FilterContainer.h"
#include "ui/views/SampleViewContainer.h"
#include "ui/views/ViewContainerBuilder.h"
#include "QuillmoorDesign.h"
#include "QuillmoorResources.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace ParameterIds;

namespace
{
// Index i here and index i of pendingPositions name the same parameter, so parameterChanged and
// applyPendingPositions can share one loop index.
constexpr int kPositions[] = { SampleStart, SampleEnd, LoopStart };

// Flash length of the played step, in ticks of a step group of 1.
constexpr float kFlashTicks = 12.0f;
constexpr int kGuideLines = 25;

// Shown over the recording-source control while recording runs.
const char* const kRecordingWarningText = "Recording input might not function in your DAW. Please check its documentation.";
} // namespace

bool hostNeedsRecordingWarning()
{
    const juce::PluginHostType host;
    // True for every host except the two named here.
    return ! (host.isAbletonLive() || host.isBitwigStudio());
}

juce::Typeface::Ptr getMessageTypeface()
{
    // A function-local static: it is built on the first call, under the language's thread-safe
    // initialisation, and shared by every editor for the rest of the process.
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        QuillmoorResources::Oswald_300Light_ttf, (size_t) QuillmoorResources::Oswald_300Light_ttfSize);
    return typeface;
}

// Delegates so that tests can pass the host check in instead of reading the real host.
QuillmoorEditor::QuillmoorEditor (QuillmoorProcessor& p) : QuillmoorEditor (p, hostNeedsRecordingWarning()) {}

QuillmoorEditor::QuillmoorEditor (QuillmoorProcessor& p, bool hostNeedsWarning)
    : InstrumentEditor (p, new QuillmoorDesign(), new ViewContainerBuilder()),
      needsRecordingWarning (hostNeedsWarning),
      quillmoorProcessor (p)
{
    // Registered before the seeding loop below, which marks them for the first tick.
    watchedParameters.push_back (std::make_unique<WatchedParameter> (MotionSeqLength));
    watchedParameters.push_back (std::make_unique<WatchedParameter> (MotionSeqRandomness));
    recordingWarning = std::make_unique<juce::Label>();

    // Null when the processor's kernel is of another type; flashCurrentStep and updateReadHeads
    // check it before use.
    kernel = dynamic_cast<QuillmoorDSPKernel*> (processor.kernel.get());
    // The sequencer is found under its first step's parameter; containerAs gives null when no
    // container exists or the type differs.
    sequencerContainer = containerAs<CurveSequencerContainer> (MotionSeqStep01);
    sampleViewContainer = containerAs<SampleViewContainer> (Sample);
    if (auto* filter = containerAs<FilterContainer> (FilterCutoff))
        filterView = filter->view.get();
    // Read from any thread in parameterChanged; null when the tree has no such parameter.
    recordingSource = processor.valueTreeState->getRawParameterValue ("RecordingSource");

    applyControlLooks();
    applyControlSettings();
    connectSampleView();

    // Every watched parameter starts dirty, so the first tick applies the current length and
    // randomness before any change arrives.
    for (auto& watched : watchedParameters)
    {
        watched->value.store (getParameterValue (watched->parameterIndex));
        watched->dirty.store (true);
    }

    // An editor opened on a notch filter or with snapping on shows them from the start.
    if (filterView != nullptr)
        filterView->setFilterType ((int) std::lround (getParameterValue (FilterType)));
    // -1 means nothing pending; 0 or 1 is applied to the grid on the next tick.
    pendingGridSnap.store (getParameterValue (MotionSeqGridSnap) != 0.0f ? 1 : 0);

    if (needsRecordingWarning)
        addRecordingWarning();

    // Last: from here on parameter changes reach this editor from any thread.
    startListening();
}

QuillmoorEditor::~QuillmoorEditor()
{
    // First: no listener call may meet a half-destroyed editor.
    stopListening();

    // Both wait for a call in progress, so no call reaches the sample view once it is gone.
    quillmoorProcessor.recordingView.set (nullptr);
    static_cast<QuillmoorPresetManager&> (*processor.presetManager).setSampleView (nullptr);

    // The label is a child of a section this editor does not own, so it is taken out first;
    // otherwise the section would keep a pointer to a freed component.
    if (recordingWarning != nullptr)
        if (auto* parent = recordingWarning->getParentComponent())
            parent->removeChildComponent (recordingWarning.get());
    recordingWarning.reset();
    watchedParameters.clear();
}

template <typename T>
T* QuillmoorEditor::containerAs (int parameterIndex) const
{
    // Returns null for an unknown index as well as for a container of another type.
    const auto found = containers.find (parameterIndex);
    return found == containers.end() ? nullptr : dynamic_cast<T*> (found->second.get());
}

void QuillmoorEditor::applyControlSettings()
{
    // Both buttons report to simpleButtonClicked, which tells them apart by comparing pointers.
    for (int index : { LoadSample, CropSample })
        if (auto* button = containerAs<SimpleButtonContainer> (index))
            button->buttonDelegate = this;

    if (sequencerContainer != nullptr)
    {
        std::vector<CurveSequencerGridLine> lines;
        for (int n = 0; n < kGuideLines; ++n)
            lines.push_back ({ (float) n / (float) (kGuideLines - 1), juce::String(), false, 0.4f });
        sequencerContainer->grid->setGridLines (std::move (lines));
        for (auto& step : sequencerContainer->steps)
            step->fillBase = 0.5f;
    }
}

void QuillmoorEditor::connectSampleView()
{
    // The processor's recorder reaches the sample view through this.
    quillmoorProcessor.recordingView.set (sampleViewContainer);
    // Makes the container the adapter's client and shows it the current sample at once.
    static_cast<QuillmoorPresetManager&> (*processor.presetManager).setSampleView (sampleViewContainer);
}

void QuillmoorEditor::addRecordingWarning()
{
    // Looks for the RECORD section on the SAMPLE page; if several match, the last one wins.
    Section* recordSection = nullptr;
    for (auto* page : design->pages)
        if (page->name == "SAMPLE")
            for (auto& item : page->items)
                if (item.section->title == "RECORD")
                    recordSection = item.section;

    recordingSourceContainer = containerAs<UIContainer> (RecordingSource);
    // Without either of them the label gets no parent, and timerCallback never shows it.
    if (recordSection == nullptr || recordingSourceContainer == nullptr)
        return;

    recordingWarning->setJustificationType (juce::Justification::centred);
    recordingWarning->setText (kRecordingWarningText, juce::dontSendNotification);
    recordSection->addChildComponent (*recordingWarning);
    // Hidden until Record is switched on while the input is the source.
    recordingWarning->setVisible (false);
    // Places the label at once instead of waiting for the next resize.
    resized();
}

void QuillmoorEditor::resized()
{
    InstrumentEditor::resized();
    if (! needsRecordingWarning || recordingWarning == nullptr || recordingSourceContainer == nullptr)
        return;

    // The font is a fifth of the control's height: a 50 px control gives 10 px text.
    const auto hc = (float) recordingSourceContainer->getHeight();
    recordingWarning->setColour (juce::Label::backgroundColourId, juce::Colours::darkgrey.darker (0.9f).withAlpha (0.85f));
    recordingWarning->setFont (juce::Font (getMessageTypeface()).withHeight (0.2f * hc));
    // The label takes the recording-source control's bounds so that it covers that control.
    recordingWarning->setBounds (recordingSourceContainer->getBounds());
}

void QuillmoorEditor::parameterChanged (const juce::String& parameterID, float x)
{
    // The base class handles its own work first; the checks below only add to it.
    InstrumentEditor::parameterChanged (parameterID, x);

    bool matched = false;
    // Stops at the first match; at most one of the three names can match.
    for (size_t i = 0; i < std::size (kPositions) && ! matched; ++i)
    {
        if (! parameterIdMatches (parameterID, kPositions[i]))
            continue;
        matched = true;
        // Off the message thread nothing may touch the parameters here, so the value waits for the
        // next tick; a later change of the same position overwrites it.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            // The changes an adjustment makes come back here; they are in order already, and
            // adjusting again from inside their callbacks would only nest the parameters' locks.
            if (! adjustingPositions)
                keepPositionsInOrder (kPositions[i], x);
        }
        else
        {
            pendingPositions[i].value.store (x);
            pendingPositions[i].pending.store (true);
        }
    }

    if (! matched)
    {
        if (parameterIdMatches (parameterID, MotionSeqGridSnap))
        {
            pendingGridSnap.store (x != 0.0f ? 1 : 0);
        }
        else if (parameterIdMatches (parameterID, FilterType))
        {
            // Rounds the value, and anything outside 1 to 3 falls back to 0: 2.6 gives 3, and 4
            // gives 0.
            int type = (int) std::lround (x);
            if (type < 1 || type > 3)
                type = 0;
            if (filterView != nullptr)
                filterView->setFilterType (type);
        }
        else if (parameterIdMatches (parameterID, Record))
        {
            // A source value of 0 means the input is recorded, and only then does the warning
            // follow the Record switch.
            const bool inputRecorded = recordingSource != nullptr && std::lround (recordingSource->load()) == 0;
            if (inputRecorded && needsRecordingWarning)
            {
                warningVisible.store (std::lround (x) != 0);
                warningPending.store (true);
            }
        }
    }

    // The first match ends the search; each watched parameter has its own index.
    for (auto& watched : watchedParameters)
    {
        if (parameterIdMatches (parameterID, watched->parameterIndex))
        {
            watched->value.store (x);
            watched->dirty.store (true);
            break;
        }
    }
}

void QuillmoorEditor::keepPositionsInOrder (int index, float x)
{
    // Restores the flag's earlier value on every exit, so it stays set exactly as long as the
    // setParameterValue calls below, whose notifications come back to parameterChanged.
    const juce::ScopedValueSetter<bool> adjusting (adjustingPositions, true);
    // Start moved to 60 with end 50 and loop start 40: both end and loop start become 60.
    if (index == SampleStart)
    {
        const float e = getParameterValue (SampleEnd);
        const float l = getParameterValue (LoopStart);
        if (x > e)
            setParameterValue (SampleEnd, x);
        if (x > l)
            setParameterValue (LoopStart, x);
    }
    else if (index == SampleEnd)
    {
        const float s = getParameterValue (SampleStart);
        const float l = getParameterValue (LoopStart);
        if (x < s)
            setParameterValue (SampleStart, x);
        if (x < l)
            setParameterValue (LoopStart, x);
    }
    else if (index == LoopStart)
    {
        const float s = getParameterValue (SampleStart);
        const float e = getParameterValue (SampleEnd);
        if (x < s)
            setParameterValue (SampleStart, x);
        if (x > e)
            setParameterValue (SampleEnd, x);
    }
}

void QuillmoorEditor::applyPendingPositions()
{
    for (size_t i = 0; i < pendingPositions.size(); ++i)
        if (pendingPositions[i].pending.exchange (false))
            keepPositionsInOrder (kPositions[i], pendingPositions[i].value.load());
}

void QuillmoorEditor::timerCallback()
{
    InstrumentEditor::timerCallback();

    applyPendingPositions();

    // Takes the pending value and leaves -1, so each change is applied once.
    const int snap = pendingGridSnap.exchange (-1);
    if (snap >= 0 && sequencerContainer != nullptr)
        sequencerContainer->grid->snap = snap != 0;

    applyWatchedParameters();
    flashCurrentStep();
    updateReadHeads();

    // The flag is consumed even when the label has no parent, so a stale request is never applied
    // later.
    if (warningPending.exchange (false) && recordingWarning != nullptr && recordingWarning->getParentComponent() != nullptr)
    {
        recordingWarning->setVisible (warningVisible.load());
        if (warningVisible.load())
            recordingWarning->toFront (false);
    }
}

void QuillmoorEditor::applyWatchedParameters()
{
    for (auto& watched : watchedParameters)
    {
        // The flag is cleared even when there is no sequencer to apply the value to.
        if (! watched->dirty.exchange (false))
            continue;
        if (sequencerContainer == nullptr)
            continue;
        const float value = watched->value.load();

        if (watched->parameterIndex == MotionSeqLength)
        {
            // Lays the container out again and links every step in use, the last to the first.
            sequencerContainer->setStepCount ((int) std::lround (value));
        }
        else if (watched->parameterIndex == MotionSeqRandomness)
        {
            // The value is divided by 100: 25 gives 0.25 for every step.
            const float r = value / 100.0f;
            for (auto& step : sequencerContainer->steps)
            {
                step->randomness = r;
                step->repaint();
            }
        }
    }
}

void QuillmoorEditor::flashCurrentStep()
{
    if (kernel == nullptr || sequencerContainer == nullptr)
        return;
    // The kernel publishes one cell per parameter index; null means it has nothing for this one.
    auto* cells = kernel->displayValues[(size_t) MotionSeqCurrentStep];
    if (cells == nullptr)
        return;

    const auto shown = cells[0].load (std::memory_order_relaxed);
    // NaN or infinity counts as no step (-1).
    const int k = std::isfinite (shown) ? (int) std::lround (shown) : -1;
    // A flash starts only when the step changes. It lasts kFlashTicks divided by the step group,
    // and never less than 1: a group of 4 gives 3 ticks, a group of 24 gives 1.
    if (k >= 0 && k < CurveSequencerContainer::maxSteps && k != lastStep)
        sequencerContainer->startFlash (k, std::max (kFlashTicks / sequencerContainer->stepGroupValue, 1.0f));
    // Recorded even when the value is invalid, so a step that plays again after a -1 flashes
    // again.
    lastStep = k;
}

void QuillmoorEditor::updateReadHeads()
{
    if (kernel == nullptr || kernel->polySynth == nullptr || sampleViewContainer == nullptr)
        return;

    // Built fresh on each tick from every voice and moved into the view.
    std::vector<ReadHeadDisplay> readHeads;
    std::vector<GrainDisplay> grains;
    for (auto& voice : kernel->polySynth->voices)
    {
        auto heads = voice->getReadHeadsForDisplay();
        readHeads.insert (readHeads.end(), heads.begin(), heads.end());
        auto voiceGrains = voice->getGrainsForDisplay();
        grains.insert (grains.end(), voiceGrains.begin(), voiceGrains.end());
    }
    sampleViewContainer->getSampleView().getWindow().getReadHeadsView().setReadHeads (std::move (readHeads), std::move (grains));
}

void QuillmoorEditor::simpleButtonClicked (SimpleButtonContainer* button)
{
    if (button == nullptr || sampleViewContainer == nullptr)
        return;

    if (button == containerAs<SimpleButtonContainer> (LoadSample))
        sampleViewContainer->launchFileChooser();
    else if (button == containerAs<SimpleButtonContainer> (CropSample))
        cropSample();
}

void QuillmoorEditor::cropSample()
{
    // The two parameters hold percentages, which the delegate below takes as fractions.
    auto* start = sampleViewContainer->getSampleStartParameter();
    auto* end = sampleViewContainer->getSampleEndParameter();
    if (start == nullptr || end == nullptr)
        return;

    const float s = start->get();
    const float e = end->get();
    // Nothing between the two: cropping would lose the sample.
    if (e <= s)
        return;

    if (auto* delegate = sampleViewContainer->getSampleViewDelegate())
        delegate->cropSample (s / 100.0f, e / 100.0f);

    // The cropped sample now spans the whole range, so start goes to 0 and end to 100, each
    // converted to the host's 0 to 1 scale.
    start->setValueNotifyingHost (start->convertTo0to1 (0.0f));
    end->setValueNotifyingHost (end->convertTo0to1 (100.0f));
}
