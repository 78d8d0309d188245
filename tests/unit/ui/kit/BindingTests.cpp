/*
 * Tests the binding that carries host parameter changes to widgets and user moves back to the
 * host, and the map that finds engine display cells by index. BoundSliderContainer wires a slider
 * to a ParameterListenerBinding. User moves leave through setFromUser. Host changes are only
 * stored as pending by the binding's listener, and they reach the slider when refresh calls
 * applyPending. The tests drive host changes from other threads, check that one user change makes
 * one undo step, check that detach stops pending values, and check DisplayCellMap lookups in the
 * kernel's tables and in tables the caller owns.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/kit/DisplayCells.h"
#include "ui/kit/ParameterListenerBinding.h"
#include "ui/kit/UIContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// A listener-bound container as the kit builds them: a slider that the binding keeps in step.
class BoundSliderContainer : public UIContainer
{
public:
    // The binding is not attached yet, so nothing reaches the slider until attach and then refresh
    // run.
    BoundSliderContainer (ParameterBase* p, std::string n) : UIContainer (p, std::move (n))
    {
        addAndMakeVisible (slider);
        // setValue clamps into this range, so it must cover the plain cutoff values the tests use,
        // such as 1000 and 1234.
        slider.setRange (0.0, 20000.0);
        // Slot 0 is the only slot attach gives this binding, and a user move is handed over as a
        // plain value rather than a normalised one.
        slider.onValueChange = [this] { binding.setFromUser (0, (float) slider.getValue()); };
    }

    void attach (juce::AudioProcessorValueTreeState& tree) override
    {
        // One id gives one slot, slot 0, named after the parameter the container was built with.
        binding.attach (tree, { juce::String (parameter->id) });
        // Attach only stores the current value as pending; the slider keeps showing 0 until
        // refresh, as the first test checks.
        needsRefresh = true;
    }

    void refresh() override
    {
        // dontSendNotification keeps this update from firing onValueChange, which would echo the
        // host value back through setFromUser.
        binding.applyPending ([this] (size_t, float value) { slider.setValue (value, juce::dontSendNotification); });
    }

    juce::Slider slider;
    ParameterListenerBinding binding;
};

float plainValue (juce::RangedAudioParameter& p)
{
    // Host parameters hold normalised 0..1 values; convertFrom0to1 maps one back to the plain
    // range the slider shows.
    return p.convertFrom0to1 (p.getValue());
}
} // namespace

TEST (UiKitBindingThreads, HostChangesFromAnotherThreadReachTheWidgetOnlyAtRefresh)
{
    QuillmoorProcessor processor;
    auto& tree = *processor.valueTreeState;
    auto* host = tree.getParameter ("FilterCutoff");
    BoundSliderContainer container (processor.kernel->getParameterList()->getParameter (ParameterIds::FilterCutoff), "");
    container.attach (tree);
    EXPECT_EQ (container.slider.getValue(), 0.0) << "attach stores, refresh applies";
    container.refresh();
    EXPECT_NEAR (container.slider.getValue(), plainValue (*host), 0.01);

    std::atomic<bool> done { false };
    // Sets 2000 values cycling through 0.00 to 0.99 while this thread keeps refreshing, so
    // applyPending races the listener callbacks; after the join, one last refresh must show the
    // final value, 0.99 normalised from i = 1999.
    std::thread automation ([&] {
        for (int i = 0; i < 2000; ++i)
            host->setValueNotifyingHost ((float) (i % 100) / 100.0f);
        done = true;
    });
    while (! done)
        container.refresh();
    automation.join();
    container.refresh();
    const double shown = container.slider.getValue();
    EXPECT_NEAR (shown, plainValue (*host), 0.01);

    // The change is made and joined on another thread, so its listener callback has finished, yet
    // the slider must still be unchanged.
    std::thread ([&] { host->setValueNotifyingHost (host->convertTo0to1 (1000.0f)); }).join();
    EXPECT_EQ (container.slider.getValue(), shown) << "nothing but refresh touches the widget";
    container.refresh();
    EXPECT_NEAR (container.slider.getValue(), plainValue (*host), 0.01);
    // The value went through normalising and back, so a tolerance of 5 allows for the parameter's
    // mapping.
    EXPECT_NEAR (container.slider.getValue(), 1000.0, 5.0);
}

TEST (UiKitBinding, OneUserChangeIsOneUndoStep)
{
    QuillmoorProcessor processor;
    auto& tree = *processor.valueTreeState;
    auto* host = tree.getParameter ("FilterCutoff");
    BoundSliderContainer container (processor.kernel->getParameterList()->getParameter (ParameterIds::FilterCutoff), "");
    container.attach (tree);
    container.refresh();
    // copyState flushes parameter values into the tree so that anything left from setup is
    // recorded, and clearing the history afterwards leaves only the test's own changes.
    processor.copyState();
    processor.undoManager.clearUndoHistory();

    const float before = plainValue (*host);
    // sendNotificationSync runs onValueChange at once, so setFromUser pushes 1234 to the host
    // before the next check.
    container.slider.setValue (1234.0, juce::sendNotificationSync);
    EXPECT_NEAR (plainValue (*host), 1234.0f, 5.0f);

    // Setting the value it already has changes nothing and records nothing.
    container.binding.setFromUser (0, plainValue (*host));

    processor.copyState(); // the tree takes parameter values on its timer; this flushes them now
    ASSERT_TRUE (processor.undoManager.canUndo());
    processor.undoManager.undo();
    // A second step here would mean the no-op setFromUser recorded a transaction of its own.
    EXPECT_FALSE (processor.undoManager.canUndo()) << "exactly one transaction";
    EXPECT_NEAR (plainValue (*host), before, 0.5f);
    // Undo reaches the slider only through the binding's pending value, so a refresh is needed
    // before the check.
    container.refresh();
    EXPECT_NEAR (container.slider.getValue(), before, 0.5);
}

TEST (UiKitBinding, DetachingStopsTheCallbacks)
{
    QuillmoorProcessor processor;
    auto& tree = *processor.valueTreeState;
    auto* host = tree.getParameter ("FilterCutoff");
    ParameterListenerBinding binding;
    // Two ids give slots 0 and 1; the second names no host parameter, so its slot holds nullptr.
    binding.attach (tree, { "FilterCutoff", "NoSuchParameter" });
    EXPECT_EQ (binding.getHostParameter (1), nullptr);
    int applied = 0;
    // Right after attach only slot 0 holds a pending value, so the callback runs once, with slot
    // 0.
    binding.applyPending ([&] (size_t slot, float) { ++applied; EXPECT_EQ (slot, 0u); });
    EXPECT_EQ (applied, 1) << "an id without host parameter never becomes pending";
    // A user value for the slot without a host parameter; the test goes on past it.
    binding.setFromUser (1, 5.0f);

    binding.detach();
    host->setValueNotifyingHost (0.25f);
    // applyPending returns false when nothing was pending, so the host change to 0.25 after detach
    // must not have been queued.
    EXPECT_FALSE (binding.applyPending ([] (size_t, float) {}));
}

TEST (UiKitDisplayCells, MapsIndicesToTheKernelsCellsOrToCellsOfOurOwn)
{
    QuillmoorProcessor processor;
    // Built on the kernel's own tables, which are indexed by parameter id.
    DisplayCellMap map (processor.kernel->displayValues, processor.kernel->modulatedFlags);
    ASSERT_FALSE (map.isEmpty());
    const auto cutoff = map.cellsFor (ParameterIds::FilterCutoff);
    EXPECT_EQ (cutoff.values, processor.kernel->displayValues[(size_t) ParameterIds::FilterCutoff]);
    EXPECT_EQ (cutoff.modulated, processor.kernel->modulatedFlags[(size_t) ParameterIds::FilterCutoff]);
    // Indices below zero or past the end of the table give empty cells.
    EXPECT_FALSE (map.cellsFor (-1).hasValue());
    EXPECT_FALSE (map.cellsFor (100000).hasValue());

    std::atomic<float> values[2] { { 0.25f }, { 0.0f } };
    std::atomic<bool> flag { true };
    // Entry 0 is nullptr, so index 0 has no cells; entry 1 points at the two-element array, so
    // value() reads its first element and take(1) and value(1) read its second.
    std::vector<std::atomic<float>*> valueTable { nullptr, values };
    std::vector<std::atomic<bool>*> flagTable { nullptr, &flag };
    DisplayCellMap own (valueTable, flagTable);
    EXPECT_FALSE (own.cellsFor (0).hasValue());
    auto cells = own.cellsFor (1);
    EXPECT_FLOAT_EQ (cells.value(), 0.25f);
    EXPECT_TRUE (cells.isModulated());
    values[1] = 0.5f;
    // take returns the stored value and resets the cell to 0, which the next check reads.
    EXPECT_FLOAT_EQ (cells.take (1), 0.5f) << "a one-shot value is consumed";
    EXPECT_FLOAT_EQ (cells.value (1), 0.0f);

    // A default-built map has no tables, so any index yields cells without a values pointer.
    EXPECT_TRUE (DisplayCellMap().cellsFor (1).values == nullptr);
}
