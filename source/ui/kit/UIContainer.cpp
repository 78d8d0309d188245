/*
 * Gives every container its upper-cased title label, its margins and its connector ticks, and
 * turns a right click into a control editor request. The size values come from UIScaleMetrics when
 * they are read, so they follow the editor's current scale. The child mouse forwarder is
 * registered for the container's whole lifetime, so presses on children also reach mouseDown.
 */
#include "UIContainer.h"

#include "UIFont.h"
#include "UIScaleMetrics.h"

#include <cctype>

namespace
{
std::string upperCased (std::string text)
{
    // Each byte is converted on its own. The unsigned char cast keeps bytes above 127 from
    // reaching toupper as negative values, which it does not accept.
    for (auto& c : text)
        c = (char) std::toupper ((unsigned char) c);
    return text;
}
} // namespace

// Every capital after the first character gets a space, so runs of capitals are split letter by
// letter: "LFORate" gives "L F O RATE". Reserving twice the length covers the case where every
// character gets a space.
std::string makeDisplayName (const std::string& id)
{
    std::string spaced;
    spaced.reserve (id.size() * 2);
    for (size_t i = 0; i < id.size(); ++i)
    {
        if (i > 0 && std::isupper ((unsigned char) id[i]))
            spaced += ' ';
        spaced += id[i];
    }
    return upperCased (std::move (spaced));
}

UIContainer::UIContainer (ParameterBase* boundParameter, std::string containerName)
    : parameter (boundParameter), name (upperCased (std::move (containerName)))
{
    titleLabel.setText (name, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    // Listening to nested children as well lets the forwarder pass their presses on. It drops the
    // container's own events, which already arrive directly.
    addMouseListener (&childMouseForwarder, true);
}

UIContainer::~UIContainer()
{
    // The forwarder is a member, so it is unregistered here, before it is destroyed.
    removeMouseListener (&childMouseForwarder);
}

void UIContainer::setParameter (ParameterBase* newParameter)
{
    parameter = newParameter;
}

void UIContainer::setAccentColour (juce::Colour colour)
{
    accentColour = colour;
}

void UIContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    greyedOut = shouldBeGreyedOut;
    titleLabel.setColour (juce::Label::textColourId, shouldBeGreyedOut ? juce::Colour (0x66ffffff) : juce::Colours::white);
    repaint();
}

void UIContainer::refresh()
{
    repaint();
}

void UIContainer::setTitle (const std::string& title)
{
    name = upperCased (title);
    titleLabel.setText (name, juce::dontSendNotification);
}

float UIContainer::getLabelHeight() const
{
    // The row is 1.2 times the scaled font height. When the label is hidden it is zero, and the
    // content starts at the top.
    return showLabel ? 1.2f * getUIFont().getHeight() : 0.0f;
}

float UIContainer::getLeftMargin() const
{
    return marginLeft ? UIScaleMetrics::sideMargin() : 0.0f;
}

float UIContainer::getRightMargin() const
{
    return marginRight ? UIScaleMetrics::sideMargin() : 0.0f;
}

float UIContainer::getTopMargin() const
{
    return marginTop ? UIScaleMetrics::doubleMargin() : 0.0f;
}

float UIContainer::getBottomMargin() const
{
    return marginBottom ? UIScaleMetrics::doubleMargin() : 0.0f;
}

void UIContainer::mouseDown (const juce::MouseEvent& event)
{
    // Only a right press asks for the editor, and only when a delegate and a parameter are both
    // set.
    if (! event.mods.isRightButtonDown() || delegate == nullptr || parameter == nullptr)
        return;

    // An empty title falls back to the caption made from the parameter's id. The dynamic_cast
    // gives null when the parameter is not a Parameter.
    const auto caption = name.empty() ? makeDisplayName (parameter->id) : name;
    delegate->showControlEditor ({ ControlEditorItem (juce::String (caption), dynamic_cast<Parameter*> (parameter)) });
}

void UIContainer::paint (juce::Graphics& g)
{
    // The size checks allow the connectors vector to be shorter than two entries.
    const bool left = connectors.size() > 0 && connectors[0];
    const bool right = connectors.size() > 1 && connectors[1];
    if (! left && ! right)
        return;

    const float labelHeight = getLabelHeight();
    // The ticks sit halfway down the area below the label. With a height of 100 and a label of 24,
    // y is 24 + 76 / 2 = 62.
    const float y = labelHeight + ((float) getHeight() - labelHeight) / 2.0f;
    const float length = 0.8f * UIScaleMetrics::sideMargin();
    const float width = (float) getWidth();

    juce::Path ticks;
    if (left)
    {
        ticks.startNewSubPath (0.0f, y);
        ticks.lineTo (length, y);
    }
    if (right)
    {
        ticks.startNewSubPath (width, y);
        ticks.lineTo (width - length, y);
    }
    g.setColour (accentColour);
    g.strokePath (ticks, juce::PathStrokeType (1.5f * UIScaleMetrics::strokeWidth(), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
}

void UIContainer::resized()
{
    // With the label hidden, labelRowHeight keeps its previous value and the label keeps its old
    // bounds.
    if (! showLabel)
        return;
    labelRowHeight = getLabelHeight();
    titleLabel.setBounds (0, 0, getWidth(), (int) labelRowHeight);
    titleLabel.setFont (getUIFontWithHeight (0.8f * labelRowHeight));
}
