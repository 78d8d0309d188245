/*
 * One row of the typed-value editor. setTarget must come first; it turns the host's value into the
 * number shown. applyText runs the same steps backwards before writing the host parameter, and
 * setDefault writes a default directly. Each then calls closed so the delegate hides the editor. A
 * rate without RateInHertz is shown as a period in milliseconds, and a display mapping, when the
 * item has one, replaces the plain value.
 */
#include "ControlEditorParameter.h"

#include "UIFont.h"

#include <cmath>

namespace
{
const juce::Colour editorBackground { 0xff252525 };
const juce::Colour accent { 0xff00b8f8 };

juce::String degreeSign()
{
    // Built from explicit UTF-8 bytes so the sign does not depend on the source file's encoding.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
}
} // namespace

juce::String unitSuffixFor (const Parameter& p)
{
    switch (p.kind)
    {
        case Percent: return "%";
        case Seconds: return "s";
        case Milliseconds: return "ms";
        case Degrees: return degreeSign();
        // Matches showsRateAsPeriod: a rate without RateInHertz is shown as a period, so its unit
        // is milliseconds.
        case Rate: return p.hasFlag (RateInHertz) ? "Hz" : "ms";
        case Frequency: return "Hz";
        case Semitones: return "st";
        case Decibels: return "dB";
        case Angle: return degreeSign();
        default: return {};
    }
}

ControlEditorParameter::ControlEditorParameter()
{
    nameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    nameLabel.setJustificationType (juce::Justification::centred);
    unitLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    unitLabel.setJustificationType (juce::Justification::centredLeft);

    valueEditor.setLookAndFeel (&lookAndFeel);
    valueEditor.setColour (juce::TextEditor::backgroundColourId, editorBackground);
    valueEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::white);
    valueEditor.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    valueEditor.setSelectAllWhenFocused (true);
    valueEditor.onReturnKey = [this] { applyText(); };

    for (auto* button : { &okButton, &defaultButton })
    {
        button->setLookAndFeel (&lookAndFeel);
        button->setColour (juce::TextButton::buttonColourId, editorBackground);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    }
    okButton.setColour (juce::TextButton::textColourOnId, accent);
    defaultButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff808080));
    okButton.onClick = [this] { applyText(); };
    defaultButton.onClick = [this] { setDefault(); };

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (valueEditor);
    addAndMakeVisible (unitLabel);
    addAndMakeVisible (okButton);
    addAndMakeVisible (defaultButton);
}

ControlEditorParameter::~ControlEditorParameter()
{
    // Children are detached from lookAndFeel here, before the members are destroyed, so none is
    // left pointing at it.
    valueEditor.setLookAndFeel (nullptr);
    okButton.setLookAndFeel (nullptr);
    defaultButton.setLookAndFeel (nullptr);
}

bool ControlEditorParameter::showsRateAsPeriod() const
{
    return item.parameter != nullptr && item.parameter->kind == Rate && ! item.parameter->hasFlag (RateInHertz);
}

void ControlEditorParameter::setTarget (ControlEditorEntry entry)
{
    hostParameter = entry.hostParameter;
    item = std::move (entry.item);
    float v = hostParameter != nullptr ? hostParameter->convertFrom0to1 (hostParameter->getValue()) : 0.0f;
    // Example: a rate of 4 is shown as 1000 / 4 = 250.
    if (showsRateAsPeriod())
        v = 1000.0f / v;

    if (item.hasDisplayMapping)
    {
        if (item.toDisplay)
            item.toDisplay (item.displayMinimum, item.displayMaximum, &v, 1);
        else
            v = item.displayMinimum + (item.displayMaximum - item.displayMinimum) * v;
    }

    valueEditor.setText (juce::String (v), juce::sendNotification);
    nameLabel.setText (item.name, juce::dontSendNotification);
    // The item's own unit text wins only with a display mapping; otherwise the parameter's kind
    // picks the suffix.
    const auto unit = item.hasDisplayMapping && item.unitText.isNotEmpty() ? item.unitText
                      : item.parameter != nullptr                          ? unitSuffixFor (*item.parameter)
                                                                           : juce::String();
    unitLabel.setText (unit, juce::dontSendNotification);

    valueEditor.toFront (true);
    valueEditor.selectAll();
}

void ControlEditorParameter::applyText()
{
    const float typed = valueEditor.getText().getFloatValue();
    float t = typed;
    // Example: typing 250 for a period gives a rate of 4; typing 0 gives an infinite rate, which
    // the check below drops.
    if (showsRateAsPeriod())
        t = 1000.0f / t;
    if (item.hasDisplayMapping)
    {
        if (item.fromDisplay)
            item.fromDisplay (item.displayMinimum, item.displayMaximum, &t, 1);
        else
            t = (t - item.displayMinimum) / (item.displayMaximum - item.displayMinimum);
    }

    // A non-finite number has no place in the parameter's range and never reaches the host.
    if (std::isfinite (typed) && std::isfinite (t))
        setHostValue (t);
    // The editor closes even when the typed value was dropped.
    closed();
}

void ControlEditorParameter::setDefault()
{
    // With a display mapping, the item's defaultValue is written as a plain value, not converted
    // from the display scale.
    if (item.hasDisplayMapping)
        setHostValue (item.defaultValue);
    else if (item.parameter != nullptr)
        setHostValue (item.parameter->defaultValue);
    closed();
}

void ControlEditorParameter::setHostValue (float plainValue)
{
    if (hostParameter == nullptr)
        return;
    // Compared where the host keeps the value, so that retyping the shown value notifies nobody.
    const float normalised = hostParameter->convertTo0to1 (plainValue);
    if (normalised != hostParameter->getValue())
        hostParameter->setValueNotifyingHost (normalised);
}

void ControlEditorParameter::closed()
{
    if (delegate != nullptr)
        delegate->controlEditorClosed();
}

void ControlEditorParameter::resized()
{
    const int w = getWidth(), h = getHeight();
    // Three rows, each a third of the height: the name; then the field, unit and OK across halves
    // and sixths; then the default button. Example: 300 by 90 puts the field at (4, 34, 146, 22)
    // and OK at (204, 34, 92, 22).
    const int t = h / 3;
    nameLabel.setBounds (0, 0, w, t);
    valueEditor.setBounds (4, t + 4, 3 * w / 6 - 4, t - 8);
    unitLabel.setBounds (3 * w / 6 + 4, t + 4, w / 6 - 4, t - 8);
    okButton.setBounds (4 * w / 6 + 4, t + 4, 2 * w / 6 - 8, t - 8);
    defaultButton.setBounds (4, 2 * h / 3 + 4, w - 8, t - 8);

    // Fonts follow the height, so they are set here rather than in the constructor.
    nameLabel.setFont (getUIFontWithHeight (0.25f * (float) h));
    const auto valueFont = getUIFontWithHeight (0.2f * (float) h);
    unitLabel.setFont (valueFont);
    valueEditor.applyFontToAllText (valueFont);
}
