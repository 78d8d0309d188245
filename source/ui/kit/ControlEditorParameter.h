#pragma once

#include "ControlEditorItem.h"
#include "ControlEditorParameterDelegate.h"
#include "PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The unit shown after a parameter's typed value, by its kind ("ms" for a rate shown as a period,
// "Hz" for one shown in hertz); empty for plain numbers and kinds without a unit.
juce::String unitSuffixFor (const Parameter& parameter);

// One row of the typed-value control editor: the parameter's caption, its value as editable text
// with its unit, OK (or Return) to apply the typed value, and a button that resets the default.
// Rates that the engine keeps in hertz are typed as their period in milliseconds.
class ControlEditorParameter : public juce::Component
{
public:
    ControlEditorParameter();
    ~ControlEditorParameter() override;

    // Shows the entry's caption, the host parameter's current value and the unit, and puts the
    // keyboard focus on the value with its whole text selected.
    void setTarget (ControlEditorEntry entry);

    // Sets the host parameter to the typed value. A text that reads as no finite value (nan, inf,
    // a period of 0 ms) changes nothing. Then tells the delegate.
    void applyText();

    // Sets the host parameter to its default, then tells the delegate.
    void setDefault();

    void resized() override;

    // Not owned.
    ControlEditorParameterDelegate* delegate = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    // What the row edits: its parameter and, when it has one, its display mapping.
    ControlEditorItem item { {}, nullptr };
    juce::Label nameLabel;
    juce::TextEditor valueEditor;
    juce::Label unitLabel;
    juce::TextButton okButton { "OK" };
    juce::TextButton defaultButton { "Set to default value" };
    PresetButtonLookAndFeel lookAndFeel;

private:
    bool showsRateAsPeriod() const;
    void setHostValue (float plainValue);
    void closed();
};
