#pragma once

#include "ui/kit/ButtonLookAndFeel.h"
#include "ui/kit/DisplayCells.h"
#include "ui/kit/SliderContainer.h"
#include "ui/kit/UIContainer.h"
#include "TableWindow.h"

#include <memory>
#include <string>

// What the table waveshaper and the wavetable containers share: the table window with a vertical
// slider for the table position at its right, a horizontal slider for the second parameter below
// it and a "3D"/"2D" mode button in the corner. Refreshed on every editor tick.
class TableViewContainer : public UIContainer
{
public:
    ~TableViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& tree) override;
    // As attach, with the engine's display cells taken from the given map.
    virtual void attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells);
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;
    // A right click offers the table position, then the second parameter.
    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    // The user's click on the mode button.
    void modeButtonClicked();

    ButtonLookAndFeel buttonLookAndFeel;
    juce::ToggleButton modeButton;
    std::unique_ptr<TableWindow> window;
    SliderContainer mainSlider;
    SliderContainer extraSlider;
    // A mode flag of a table source's owner, kept in step with the button; null when none.
    bool* external3DMode = nullptr;
    Parameter* mainParameter = nullptr;
    Parameter* extraParameter = nullptr;

protected:
    // sliderShare and rowShare are the right column's and the bottom row's shares of the content width.
    TableViewContainer (Parameter* main, Parameter* extra, std::string containerName, std::unique_ptr<TableWindow> tableWindow,
                        float sliderShare, float rowShare);

    static void hideTitle (UIContainer& container);

private:
    const float sliderShare;
    const float rowShare;
};
