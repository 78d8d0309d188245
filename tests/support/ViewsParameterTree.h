#pragma once

#include "processor/Parameter.h"
#include "ui/kit/DisplayCells.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace viewstest
{
// A processor that only carries a parameter tree, for views bound to parameters of a test's own.
class TreeOnlyProcessor : public juce::AudioProcessor
{
public:
    TreeOnlyProcessor() : juce::AudioProcessor (BusesProperties()) {}

    const juce::String getName() const override { return "TreeOnly"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// The engine-side parameters a view is built from, their host parameters in a tree with an undo
// manager, and display cells of the test's own. Every Parameter becomes a float host parameter
// (a Bool one a bool host parameter, as the product makes them); UI entries get display cells only.
class ParameterTree
{
public:
    struct Entry
    {
        std::string id;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float defaultValue = 0.0f;
        int kind = Float;
        // A UI-only entry with this many display values when above 0.
        int uiDisplayValues = 0;
    };

    explicit ParameterTree (const std::vector<Entry>& entries) : tree (processor, &undoManager, "Parameters", makeLayout (entries))
    {
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const int count = std::max (parameters[i]->displayValueCount, 1);
            cells.push_back (std::make_unique<std::atomic<float>[]> ((size_t) count));
            for (int k = 0; k < count; ++k)
                cells.back()[(size_t) k] = 0.0f;
            cellPointers.push_back (cells.back().get());
            flagCells.push_back (std::make_unique<std::atomic<bool>> (false));
            flagPointers.push_back (flagCells.back().get());
        }
    }

    ParameterBase* at (size_t i) const { return parameters[i].get(); }
    Parameter* parameter (size_t i) const { return dynamic_cast<Parameter*> (parameters[i].get()); }
    ParameterUI* ui (size_t i) const { return dynamic_cast<ParameterUI*> (parameters[i].get()); }

    juce::RangedAudioParameter& host (const std::string& id) { return *tree.getParameter (id); }
    float value (const std::string& id) { return host (id).convertFrom0to1 (host (id).getValue()); }
    void set (const std::string& id, float plain) { host (id).setValueNotifyingHost (host (id).convertTo0to1 (plain)); }

    // The display cells of parameter i.
    std::atomic<float>* cell (size_t i) { return cellPointers[i]; }
    DisplayCellMap displayCells() const { return DisplayCellMap (cellPointers, flagPointers); }

    // Records one action, so that the current transaction is not empty: a new transaction begun
    // afterwards shows as an empty current transaction.
    void recordAnAction()
    {
        undoManager.beginNewTransaction();
        undoManager.perform (new NothingAction());
    }
    bool transactionBegunSinceRecord() const { return undoManager.getNumActionsInCurrentTransaction() == 0; }

    TreeOnlyProcessor processor;
    juce::UndoManager undoManager;

private:
    struct NothingAction : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };

    juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (const std::vector<Entry>& entries)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        int index = 0;
        for (const auto& e : entries)
        {
            if (e.uiDisplayValues > 0)
            {
                parameters.push_back (std::make_unique<ParameterUI> (index++, e.id, e.uiDisplayValues));
                continue;
            }
            parameters.push_back (std::make_unique<Parameter> (index++, e.id, e.minimum, e.maximum, e.defaultValue, e.kind));
            const juce::ParameterID pid (e.id, 1);
            if (e.kind == Bool)
                layout.add (std::make_unique<juce::AudioParameterBool> (pid, e.id, e.defaultValue != 0.0f));
            else
                layout.add (std::make_unique<juce::AudioParameterFloat> (pid, e.id, juce::NormalisableRange<float> (e.minimum, e.maximum),
                                                                         e.defaultValue));
        }
        return layout;
    }

    std::vector<std::unique_ptr<ParameterBase>> parameters;
    std::vector<std::unique_ptr<std::atomic<float>[]>> cells;
    std::vector<std::atomic<float>*> cellPointers;
    std::vector<std::unique_ptr<std::atomic<bool>>> flagCells;
    std::vector<std::atomic<bool>*> flagPointers;

public:
    juce::AudioProcessorValueTreeState tree;
};

// Both filters of a double filter with every role, in the order a design might list them.
inline std::vector<ParameterTree::Entry> doubleFilterEntries()
{
    return {
        { "LowCutoff", 20.0f, 20000.0f, 1000.0f, Frequency },
        { "LowRes", -24.0f, 24.0f, 0.0f, Decibels },
        { "LowGain", -24.0f, 24.0f, 0.0f, Decibels },
        { "LowOn", 0.0f, 1.0f, 1.0f, Bool },
        { "HighCutoff", 20.0f, 20000.0f, 100.0f, Frequency },
        { "HighRes", -24.0f, 24.0f, 0.0f, Decibels },
        { "HighGain", -24.0f, 24.0f, 0.0f, Decibels },
        { "HighOn", 0.0f, 1.0f, 1.0f, Bool },
    };
}
} // namespace viewstest
