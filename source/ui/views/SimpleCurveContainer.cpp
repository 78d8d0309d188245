/*
 * Drives a curve view from one parameter, its modulated-value cell, an optional display cell and
 * an optional mode switch. attach registers the listeners, looks up the host parameter and reads
 * the default and mode values. The listeners only set atomic flags. refresh polls the cells,
 * converts any new modulated value and repaints when anything marked the view dirty.
 */
#include "SimpleCurveContainer.h"

#include "ui/kit/DisplayCells.h"

#include <cmath>

namespace
{
// Clamps to 0..1, maps through the parameter's range, then snaps to a legal value; for a range of
// 0 to 10 with step 1, 0.46 gives 5.
float plainFromNormalised (const juce::RangedAudioParameter& p, float normalised)
{
    const auto& range = p.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}
} // namespace

SimpleCurveContainer::SimpleCurveContainer (ParameterBase* curve, std::string containerName, ParameterBase* display,
                                            ParameterBase* modeParameter)
    : UIContainer (curve, containerName)
{
    view = std::make_unique<SimpleCurveView>();
    addAndMakeVisible (*view);
    needsRefresh = true;

    if (modeParameter != nullptr)
    {
        mode = std::make_unique<RadioContainer> (dynamic_cast<Parameter*> (modeParameter), containerName, std::vector<std::string>());
        // "Absolute" and "Relative" show as their first three letters.
        mode->lookAndFeel.maxTextLength = 3;
        mode->showLabel = false;
        mode->labelRowHeight = 0.0f;
        mode->titleLabel.setVisible (false);
        // Laid out again now that the label row has been removed.
        mode->resized();
        modeId = juce::String (modeParameter->id);
        addAndMakeVisible (*mode);
    }
    displayParameter = display;
}

SimpleCurveContainer::~SimpleCurveContainer()
{
    // attachedTree is set only when attach got past the null-parameter check, which is also the
    // only case in which listeners were added.
    if (attachedTree != nullptr)
    {
        attachedTree->removeParameterListener (curveId, this);
        if (mode != nullptr)
            attachedTree->removeParameterListener (modeId, this);
    }
    mode.reset();
    view.reset();
}

void SimpleCurveContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // Without a curve parameter, attach adds no listeners and leaves the view without a tree.
    if (parameter == nullptr)
        return;
    view->tree = &tree;
    curveId = juce::String (parameter->id);
    attachedTree = &tree;
    tree.addParameterListener (curveId, this);

    view->curveParameter = tree.getParameter (curveId);
    if (auto* host = view->curveParameter)
        view->defaultValue = plainFromNormalised (*host, host->getDefaultValue());

    const auto cells = displayCells;
    view->modulatedCell = cells.cellsFor (parameter->index).values;
    if (displayParameter != nullptr)
        view->dotCell = cells.cellsFor (displayParameter->index).values;

    if (mode != nullptr)
    {
        mode->attach (tree);
        tree.addParameterListener (modeId, this);
        if (auto* host = tree.getParameter (modeId))
            view->bipolar = std::lround (host->convertFrom0to1 (host->getValue())) != 0;
        view->dirty = true;
    }
}

void SimpleCurveContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    // May run on any thread, so only the view's atomics are touched here; newValue is the plain
    // value, so it is rounded the same way attach rounds it.
    if (parameterID == modeId && mode != nullptr)
        view->bipolar.store (std::lround (newValue) != 0, std::memory_order_relaxed);
    // Any change, to the curve or to the mode, marks the view dirty.
    view->dirty.store (true, std::memory_order_release);
}

void SimpleCurveContainer::refresh()
{
    // The cells are polled every tick and compared with the last value seen, so an unchanged value
    // causes no repaint.
    if (view->dotCell != nullptr)
    {
        const float t = view->dotCell->load (std::memory_order_relaxed);
        if (t != view->dot)
        {
            view->dot = t;
            view->dirty = true;
        }
    }
    if (view->modulatedCell != nullptr)
    {
        const float v = view->modulatedCell->load (std::memory_order_relaxed);
        if (v != view->lastModulated)
        {
            view->lastModulated = v;
            if (view->curveParameter != nullptr)
                view->modulatedAmount = plainFromNormalised (*view->curveParameter, v);
            view->dirty = true;
        }
    }
    // The exchange clears the flag and repaints once per tick, however many changes arrived.
    if (view->dirty.exchange (false, std::memory_order_acq_rel))
        view->repaint();
    if (mode != nullptr)
        mode->refresh();
}

void SimpleCurveContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
    if (mode != nullptr)
        mode->setAccentColour (colour);
}

void SimpleCurveContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    view->greyedOut = shouldBeGreyedOut;
    view->repaint();
    if (mode != nullptr)
        mode->setGreyedOut (shouldBeGreyedOut);
}

void SimpleCurveContainer::resized()
{
    UIContainer::resized();
    const float L = getLeftMargin();
    const float R = getRightMargin();
    const float T = getTopMargin();
    const float B = getBottomMargin();
    // The label row is subtracted only while the label is shown.
    const float r = showLabel ? labelRowHeight : 0.0f;
    const float x0 = L;
    const float y0 = T + r;
    const float W = (float) getWidth() - (L + R);
    const float H = (float) getHeight() - r - (T + B);
    view->setBounds ((int) x0, (int) y0, (int) W, (int) H);

    if (mode != nullptr)
    {
        // The switch sits in the bottom-right corner, 20% of the view's width, with a quarter of
        // its height per button; two buttons take half the height.
        const float w = 0.2f * W;
        const float h = (float) mode->buttons.size() * H * 0.25f;
        mode->setBounds ((int) (x0 + W - w), (int) (y0 + H - h), (int) w, (int) h);
    }
}
