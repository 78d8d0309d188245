/*
 * Lays out a table window with a slider for the table position at its right, a slider for the
 * second parameter below and a mode button in the corner. attach forwards to the virtual
 * attachWithCells, which wires the tree into both sliders and gives the window both float host
 * parameters and pointers to their display values. refresh repaints the window only when
 * takeChanges reports something new, and the mode button keeps the window's 3D state and any
 * external flag in step.
 */
#include "TableViewContainer.h"

namespace
{
juce::AudioParameterFloat* floatParameter (juce::AudioProcessorValueTreeState& tree, const Parameter* p)
{
    // Null for a missing parameter, or for one that the tree does not hold as a float parameter.
    return p != nullptr ? dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (p->id)) : nullptr;
}
} // namespace

TableViewContainer::TableViewContainer (Parameter* main, Parameter* extra, std::string containerName,
                                        std::unique_ptr<TableWindow> tableWindow, float sliders, float row)
    : UIContainer (main, containerName),
      window (std::move (tableWindow)),
      mainSlider (main, containerName, {}),
      extraSlider (extra, containerName, {}),
      mainParameter (main),
      extraParameter (extra),
      sliderShare (sliders),
      rowShare (row)
{
    hideTitle (*this);
    buttonLookAndFeel.onText = "3D";
    buttonLookAndFeel.offText = "2D";
    buttonLookAndFeel.accentColour = accentColour;
    buttonLookAndFeel.greyedOut = greyedOut;
    modeButton.setLookAndFeel (&buttonLookAndFeel);
    // The button starts from the window's own initial mode without triggering modeButtonClicked.
    modeButton.setToggleState (window->threeD, juce::dontSendNotification);
    modeButton.onClick = [this] { modeButtonClicked(); };
    needsRefresh = true;

    hideTitle (mainSlider);
    hideTitle (extraSlider);
    extraSlider.marginLeft = false;
    extraSlider.slider.setSliderStyle (juce::Slider::LinearHorizontal);

    addAndMakeVisible (*window);
    addAndMakeVisible (mainSlider);
    addAndMakeVisible (extraSlider);
    addAndMakeVisible (modeButton);
}

TableViewContainer::~TableViewContainer()
{
    // The button's look and feel is cleared before the members are destroyed.
    modeButton.setLookAndFeel (nullptr);
}

void TableViewContainer::hideTitle (UIContainer& container)
{
    container.showLabel = false;
    container.labelRowHeight = 0.0f;
    container.titleLabel.setVisible (false);
    // Recomputes the layout now that the label row has no height.
    container.resized();
}

void TableViewContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // Goes through the virtual call so a subclass also attaches its own controls.
    attachWithCells (tree, displayCells);
}

void TableViewContainer::attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells)
{
    window->tree = &tree;
    mainSlider.displayCells = cells;
    extraSlider.displayCells = cells;
    mainSlider.attach (tree);
    extraSlider.attach (tree);
    window->mainHost = floatParameter (tree, mainParameter);
    window->extraHost = floatParameter (tree, extraParameter);
    if (mainParameter != nullptr)
        window->mainDisplay = cells.cellsFor (mainParameter->index).values;
    if (extraParameter != nullptr)
        window->extraDisplay = cells.cellsFor (extraParameter->index).values;
}

void TableViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    buttonLookAndFeel.accentColour = colour;
    window->accentColour = colour;
    mainSlider.setAccentColour (colour);
    extraSlider.setAccentColour (colour);
    // Sets the look and feel again only when the button is not already using it.
    if (&modeButton.getLookAndFeel() != &buttonLookAndFeel)
        modeButton.setLookAndFeel (&buttonLookAndFeel);
}

void TableViewContainer::refresh()
{
    if (window->takeChanges())
        window->repaint();
    mainSlider.refresh();
    extraSlider.refresh();
}

void TableViewContainer::modeButtonClicked()
{
    const bool on = modeButton.getToggleState();
    // The external flag is written before the window switches, so both agree by the time it
    // repaints.
    if (external3DMode != nullptr)
        *external3DMode = on;
    window->setThreeD (on);
}

void TableViewContainer::mouseDown (const juce::MouseEvent& event)
{
    // Only a right click with a delegate opens the editor, listing the present parameters, main
    // first.
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    std::vector<ControlEditorItem> items;
    for (auto* p : { mainParameter, extraParameter })
        if (p != nullptr)
            items.emplace_back (juce::String (makeDisplayName (p->id)), p);
    if (! items.empty())
        delegate->showControlEditor (std::move (items));
}

void TableViewContainer::resized()
{
    UIContainer::resized();
    const float L = getLeftMargin();
    const float T = getTopMargin();
    const float cw = (float) getWidth() - L - getRightMargin();
    const float ch = (float) getHeight() - T - getBottomMargin();
    const float s = sliderShare * cw;
    // Both shares are taken of the content width. With cw = 500 and shares 0.06 and 0.05, s = 30
    // and t = 25, so the window is 470 wide and the bottom row 25 tall.
    const float t = rowShare * cw;
    window->setBounds ((int) L, (int) T, (int) (cw - s), (int) (ch - t));
    mainSlider.setBounds ((int) (cw + L - s), (int) T, (int) s, (int) (ch - t));
    // The left margin is added to the bottom row's y once more, as the layout was designed.
    extraSlider.setBounds ((int) L, (int) (ch + T - t + L), (int) (cw - s), (int) t);
    // The button shares the bottom row with the second slider, inset by half the left margin and
    // narrowed by a whole one.
    modeButton.setBounds ((int) (cw + L - s + L / 2.0f), (int) (ch + T - t + L), (int) (s - L), (int) t);
}
