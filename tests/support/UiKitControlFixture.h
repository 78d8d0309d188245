#pragma once

#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "ui/kit/DisplayCells.h"
#include "support/UiMouse.h"
#include "support/UiTestSupport.h"
#include "ui/kit/UIContainerDelegate.h"

#include <gtest/gtest.h>

#include <vector>

// The real processor and its parameter tree, for tests that bind kit controls to host parameters.
class UiKitControlFixture : public ::testing::Test
{
protected:
    Parameter* parameterAt (int index) { return processor.kernel->getParameterList()->getParameter (index); }

    ParameterUI* uiParameterAt (int index)
    {
        return dynamic_cast<ParameterUI*> (processor.kernel->getParameterList()->byIndex[(size_t) index]);
    }

    std::atomic<float>* displayCells (int index) { return processor.kernel->displayValues[(size_t) index]; }
    // What the editor hands every container it builds: the kernel's display cells.
    DisplayCellMap engineCells() { return DisplayCellMap (processor.kernel->displayValues, processor.kernel->modulatedFlags); }

    juce::RangedAudioParameter& host (const char* id) { return *tree.getParameter (id); }

    float hostValue (const char* id)
    {
        auto& p = host (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setHost (const char* id, float plainValue)
    {
        auto& p = host (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    // Undo steps recorded so far; the tree hands parameter values to its undo manager on its
    // timer, which copyState runs at once.
    void flushToUndoManager() { processor.copyState(); }

    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    juce::AudioProcessorValueTreeState& tree = *processor.valueTreeState;
};

// Keeps what a container offers the control editor.
struct ControlEditorRecorder : UIContainerDelegate
{
    void showControlEditor (std::vector<ControlEditorItem> items) override { calls.push_back (std::move (items)); }
    std::vector<std::vector<ControlEditorItem>> calls;
};
