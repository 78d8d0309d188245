#pragma once

#include "DisplayCells.h"
#include "ParameterListenerBinding.h"
#include "UIContainer.h"
#include "XYControlView.h"

#include <memory>
#include <string>
#include <type_traits>

// A two-parameter control over a view derived from XYControlView: the plain XY pad, the filter
// view and the pads of the special views share every member and differ only in their view.
// Bound as a parameter listener: host changes are stored on any thread and reach the view in
// refresh; a drag begins a new undo transaction.
template <typename T>
class XYControlContainer : public UIContainer
{
    static_assert (std::is_base_of_v<XYControlView, T>, "the view of an XY control derives from XYControlView");

public:
    XYControlContainer (Parameter* x, Parameter* y, std::string containerName)
        : UIContainer (x, std::move (containerName)), view (std::make_unique<T>())
    {
        addAndMakeVisible (*view);
        needsRefresh = true;
        view->xParameter = x;
        view->yParameter = y;
        if (x != nullptr)
            xInfo = std::make_unique<ParameterInfo> (*x);
        if (y != nullptr)
            yInfo = std::make_unique<ParameterInfo> (*y);
        view->xInfo = xInfo.get();
        view->yInfo = yInfo.get();
    }

    ~XYControlContainer() override
    {
        binding.detach();
    }

    void attach (juce::AudioProcessorValueTreeState& tree) override
    {
        if (xInfo == nullptr || yInfo == nullptr)
            return;
        binding.attach (tree, { juce::String (xInfo->id), juce::String (yInfo->id) });
        view->xHostParameter = binding.getHostParameter (0);
        view->yHostParameter = binding.getHostParameter (1);
        view->updateFromParameters();
        view->tree = &tree;
        const auto cells = displayCells;
        view->xDisplay = cells.cellsFor (view->xParameter->index).values;
        view->yDisplay = cells.cellsFor (view->yParameter->index).values;
    }

    void refresh() override
    {
        binding.applyPending ([this] (size_t slot, float value) {
            view->parameterChanged (binding.getId (slot), value);
            view->dirty = true;
        });
        view->refresh();
    }

    void setAccentColour (juce::Colour colour) override
    {
        UIContainer::setAccentColour (colour);
        view->accentColour = colour;
        view->repaint();
    }

    void setGreyedOut (bool shouldBeGreyedOut) override
    {
        UIContainer::setGreyedOut (shouldBeGreyedOut);
        view->greyedOut = shouldBeGreyedOut;
        view->repaint();
    }

    // A right click offers both parameters, x then y, whether or not the container has its own.
    void mouseDown (const juce::MouseEvent& event) override
    {
        if (! event.mods.isRightButtonDown() || delegate == nullptr || xInfo == nullptr || yInfo == nullptr)
            return;
        delegate->showControlEditor ({ ControlEditorItem (juce::String (makeDisplayName (xInfo->id)), view->xParameter),
                                       ControlEditorItem (juce::String (makeDisplayName (yInfo->id)), view->yParameter) });
    }

    void resized() override
    {
        UIContainer::resized();
        const float left = getLeftMargin();
        const float top = getTopMargin();
        view->setBounds ((int) left, (int) (top + labelRowHeight), (int) ((float) getWidth() - left - getRightMargin()),
                         (int) ((float) getHeight() - top - getBottomMargin() - labelRowHeight));
    }

    std::unique_ptr<T> view;
    ParameterListenerBinding binding;

private:
    std::unique_ptr<ParameterInfo> xInfo;
    std::unique_ptr<ParameterInfo> yInfo;
};
