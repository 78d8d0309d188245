#include "support/UiKitControlFixture.h"
#include "ui/views/MutableContainer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A panel over ModWheelAmount1 (-100..100), Fine (-50..50) and DelayMix (0..100), with a mode
// whose first position shows its value as 0..10 dB and greys the second entry while it is 0, and
// whose second position doubles its value.
class ViewsMutablePanel : public UiKitControlFixture
{
protected:
    ViewsMutablePanel()
    {
        MutableControlDescription level { "Level", 0.0f, 10.0f, "dB", {}, {}, 1 };
        MutableControlDescription doubled { "Doubled", -100.0f, 100.0f, "%", [] (float, float, float* v, size_t) { *v *= 2.0f; }, {}, -1 };
        MutableControlDescription mix { "Mix", 0.0f, 100.0f, "%", {}, {}, -1 };
        modes["Volume"] = { level, doubled, mix };
        panel.modeTable = &modes;
        panel.displayCells = engineCells();
        panel.attach (tree);
        panel.setBounds (0, 0, 80, 200);
    }

    MutableContainer::ModeTable modes;
    MutableContainer panel { { parameterAt (ParameterIds::ModWheelAmount1), parameterAt (ParameterIds::Fine),
                               parameterAt (ParameterIds::DelayMix) },
                             "Panel" };
};
} // namespace

TEST_F (ViewsMutablePanel, EntriesStackByWeightAndARightClickOffersThePositionUnderThePointer)
{
    ControlEditorRecorder delegate;
    panel.delegate = &delegate;
    for (auto* control : panel.children)
        EXPECT_FALSE (control->isVisible()) << "nothing shown before a layout";
    panel.mouseDown (uitest::mouseAt (panel, { 10.0f, 10.0f }, true));
    panel.modeTable = nullptr;
    panel.mouseDown (uitest::mouseAt (panel, { 10.0f, 10.0f }, true));
    EXPECT_EQ (delegate.calls.size(), 1u) << "without entries: position 0; without a mode table: nothing";
    panel.modeTable = &modes;

    panel.setLayoutEntries ({ { panel.sliders[0].get(), 1 }, { panel.knobs[1].get(), 3 } });
    EXPECT_EQ (panel.sliders[0]->getBounds(), juce::Rectangle<int> (0, 0, 80, 50));
    EXPECT_EQ (panel.knobs[1]->getBounds(), juce::Rectangle<int> (0, 50, 80, 150));
    EXPECT_TRUE (panel.sliders[0]->isVisible());
    EXPECT_TRUE (panel.knobs[1]->isVisible());
    EXPECT_FALSE (panel.scaleChoice->isVisible());

    panel.mouseDown (uitest::mouseAt (panel, { 10.0f, 120.0f }, true));
    ASSERT_EQ (delegate.calls.size(), 2u);
    const auto& item = delegate.calls[1][0];
    EXPECT_EQ (item.name, "Doubled");
    EXPECT_EQ (item.parameter, parameterAt (ParameterIds::Fine));
    EXPECT_TRUE (item.hasDisplayMapping);
    EXPECT_EQ (item.unitText, "%");
    EXPECT_EQ (item.displayMaximum, 100.0f);
    EXPECT_TRUE ((bool) item.toDisplay);

    // Weights that add up to nothing lay nothing out.
    panel.setLayoutEntries ({ { panel.sliders[2].get(), 0 } });
    EXPECT_TRUE (panel.sliders[2]->getBounds().isEmpty());

    // Built over two parameters (the builder refuses that), the third controls stay unbound.
    MutableContainer two ({ parameterAt (ParameterIds::ModWheelAmount1), parameterAt (ParameterIds::Fine) }, "");
    two.displayCells = engineCells();
    two.attach (tree);
    two.setLayoutEntries ({ { two.sliders[2].get(), 1 } });
    two.refresh();
    EXPECT_EQ (two.sliders[2]->parameter, nullptr);
}

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ViewsMutablePanelThreads = ViewsMutablePanel;

TEST_F (ViewsMutablePanelThreads, ChangesFromAnotherThreadAppearAtTheNextRefreshAndThosePastTheEntriesAreDropped)
{
    panel.setLayoutEntries ({ { panel.sliders[0].get(), 1 }, { panel.knobs[1].get(), 3 } });
    setHost ("ModWheelAmount1", 0.0f);
    panel.refresh();
    ASSERT_EQ (panel.sliders[0]->lookAndFeel.fixedText, "0.0dB");
    ASSERT_TRUE (panel.knobs[1]->greyedOut);

    std::thread host ([this] {
        setHost ("ModWheelAmount1", 0.2f);
        setHost ("ModWheelAmount1", 0.5f); // the latest value wins
        setHost ("Fine", 12.5f);
        setHost ("DelayMix", 40.0f);
    });
    host.join();
    EXPECT_EQ (panel.sliders[0]->lookAndFeel.fixedText, "0.0dB") << "applied only at the tick";

    panel.refresh();
    EXPECT_EQ (panel.sliders[0]->lookAndFeel.fixedText, "5.0dB") << "0..10 dB, linear";
    EXPECT_EQ (panel.knobs[1]->lookAndFeel.fixedText, "25.0%") << "through the mapping";
    EXPECT_FALSE (panel.knobs[1]->greyedOut);

    // The third position had no entry: its change is gone, even once an entry exists.
    panel.setLayoutEntries ({ { panel.sliders[0].get(), 1 }, { panel.knobs[1].get(), 3 }, { panel.sliders[2].get(), 1 } });
    panel.refresh();
    EXPECT_EQ (panel.sliders[2]->lookAndFeel.fixedText, "");

    std::thread silence ([this] { setHost ("ModWheelAmount1", 0.0f); });
    silence.join();
    panel.refresh();
    EXPECT_TRUE (panel.knobs[1]->greyedOut) << "the grey target follows its parameter at 0";
    EXPECT_EQ (panel.sliders[0]->lookAndFeel.fixedText, "0.0dB");
}
