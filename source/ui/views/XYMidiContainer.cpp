/*
 * Adds a hold switch, and listening to the hold parameter, to an XY pad container. attach
 * subscribes to the parameter and seeds the view's hold state from it. parameterChanged stores
 * each change with a flag, and applies it at once only on the message thread. refresh drains any
 * stored change before the base refresh runs. Layout, colour and greying are passed on to the
 * switch when it exists.
 */
#include "XYMidiContainer.h"

XYMidiContainer::XYMidiContainer (Parameter* x, Parameter* y, Parameter* hold, std::string containerName)
    : XYControlContainer<XYMidiView> (x, y, containerName), holdParameter (hold)
{
    // Without a hold parameter, no switch or listener is created and the view keeps its initial
    // hold.
    if (hold == nullptr)
        return;
    holdSwitch = std::make_unique<OnOffContainer> (hold, containerName, std::vector<std::string> { "HOLD", "HOLD" });
    holdSwitch->showLabel = false;
    holdSwitch->labelRowHeight = 0.0f;
    holdSwitch->titleLabel.setVisible (false);
    // The label is hidden and given no row height, then the switch is laid out again so its
    // control fills the whole bounds.
    holdSwitch->resized();
    addAndMakeVisible (*holdSwitch);
}

XYMidiContainer::~XYMidiContainer()
{
    // holdTree is set only in attach, so a container that was never attached does not unsubscribe.
    if (holdTree != nullptr)
        holdTree->removeParameterListener (juce::String (holdParameter->id), this);
}

void XYMidiContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    XYControlContainer<XYMidiView>::attach (tree);
    if (holdSwitch == nullptr)
        return;
    holdSwitch->attach (tree);
    const juce::String id (holdParameter->id);
    tree.addParameterListener (id, this);
    holdTree = &tree;
    // The host value is normalised, hence convertFrom0to1. Reading it once here makes the view
    // match the parameter before any change arrives.
    if (auto* host = tree.getParameter (id))
        view->setHold (roundToIndex (host->convertFrom0to1 (host->getValue())) != 0);
}

void XYMidiContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID != juce::String (holdParameter->id))
        return;
    pendingHold.store (newValue, std::memory_order_relaxed);
    holdChanged.store (true, std::memory_order_release);
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPendingHold();
}

void XYMidiContainer::applyPendingHold()
{
    // Newer changes overwrite pendingHold, so only the latest value since the last drain is
    // applied.
    if (holdChanged.exchange (false, std::memory_order_acquire))
    {
        view->setHold (roundToIndex (pendingHold.load (std::memory_order_relaxed)) != 0);
        // Marked dirty so the pad redraws with its new hold state.
        view->dirty = true;
    }
}

void XYMidiContainer::refresh()
{
    applyPendingHold();
    XYControlContainer<XYMidiView>::refresh();
    if (holdSwitch != nullptr)
        holdSwitch->refresh();
}

void XYMidiContainer::resized()
{
    XYControlContainer<XYMidiView>::resized();
    if (holdSwitch == nullptr)
        return;
    const float left = getLeftMargin();
    const float top = getTopMargin() + labelRowHeight;
    const float v = (float) getWidth() - left - getRightMargin();
    const float h = (float) getHeight() - getTopMargin() - getBottomMargin() - labelRowHeight;
    // The switch takes the bottom-right tenth of the width and 0.15 of the height inside the
    // margins. For example, v 400 and h 200 give a 40 by 30 switch whose corner is at left + 360,
    // top + 170.
    holdSwitch->setBounds ((int) (left + v - 0.1f * v), (int) (top + h - 0.15f * h), (int) (0.1f * v), (int) (0.15f * h));
}

void XYMidiContainer::setAccentColour (juce::Colour colour)
{
    XYControlContainer<XYMidiView>::setAccentColour (colour);
    if (holdSwitch != nullptr)
        holdSwitch->setAccentColour (colour);
}

void XYMidiContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    XYControlContainer<XYMidiView>::setGreyedOut (shouldBeGreyedOut);
    if (holdSwitch != nullptr)
        holdSwitch->setGreyedOut (shouldBeGreyedOut);
}
