/*
 * Builds one SliderContainer per parameter in a row of equal columns, the first four being the
 * envelope with an ADSRShape laid over them. The outline takes its proportions from two sources:
 * the sliders' onValueChange while the user moves them, and host values that envelopeBinding
 * stores and refresh applies. attach must run before refresh can see host changes, and the
 * destructor detaches the binding before the sliders and the shape go.
 */
#include "ADSRContainer.h"

#include "ui/kit/DisplayCells.h"
#include "ui/kit/UIScaleMetrics.h"

ADSRContainer::ADSRContainer (ParameterBase* mainParameter, std::vector<ParameterBase*> extraParameters, std::string containerName)
    : UIContainer (mainParameter, std::move (containerName))
{
    // The container shows no title, so the label row gets no height.
    showLabel = false;
    labelRowHeight = 0.0f;
    titleLabel.setVisible (false);

    shape = std::make_unique<ADSRShape>();

    parameters.push_back (mainParameter);
    parameters.insert (parameters.end(), extraParameters.begin(), extraParameters.end());

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        // A parameter that is not a Parameter reaches the slider as null.
        auto slider = std::make_unique<SliderContainer> (dynamic_cast<Parameter*> (p), std::string(), std::vector<std::string>());
        // Margins are switched off, then resized applies the change.
        slider->marginLeft = slider->marginRight = slider->marginTop = slider->marginBottom = false;
        slider->resized();

        // The envelope sliders are unlabelled; they drive the outline only when there are four of
        // them.
        if (i < envelopeSliderCount)
        {
            slider->showLabel = false;
            slider->labelRowHeight = 0.0f;
            slider->titleLabel.setVisible (false);
            slider->resized();
            if (hasShape())
                slider->slider.onValueChange = [this] { updateShapeFromSliders(); };
        }
        else if (p != nullptr && p->id.find ("Velocity") != std::string::npos)
        {
            slider->setTitle ("VELOCITY");
        }

        addAndMakeVisible (*slider);
        sliders.push_back (std::move (slider));
    }

    addAndMakeVisible (*shape);
    // The shape is added after the sliders, so it lies above them.
    shape->setVisible (hasShape());
}

ADSRContainer::~ADSRContainer()
{
    // Detached first, while the sliders and the shape still exist.
    envelopeBinding.detach();
    sliders.clear();
    shape.reset();
}

void ADSRContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // The main parameter's display value can only reach the view through refresh.
    if (parameter != nullptr && displayCells.cellsFor (parameter->index).hasValue())
        needsRefresh = true;

    if (hasShape())
    {
        std::vector<juce::String> ids;
        for (size_t i = 0; i < envelopeSliderCount; ++i)
            ids.push_back (parameters[i] != nullptr ? juce::String (parameters[i]->id) : juce::String());
        envelopeBinding.attach (tree, ids);
        // Automation of the envelope reaches the outline only through refresh.
        needsRefresh = true;
    }

    for (auto& slider : sliders)
    {
        // Each slider gets the container's display cells before attaching, since its attach may
        // read them.
        slider->displayCells = displayCells;
        slider->attach (tree);
    }
}

void ADSRContainer::refresh()
{
    // Sliders refresh even without an outline.
    for (auto& slider : sliders)
        slider->refresh();

    if (! hasShape())
        return;

    // Slot order matches the ids given to attach.
    float* proportions[envelopeSliderCount] = { &shape->attack, &shape->decay, &shape->sustain, &shape->release };
    const bool changed = envelopeBinding.applyPending ([&] (size_t slot, float plainValue) {
        if (auto* host = envelopeBinding.getHostParameter (slot))
            *proportions[slot] = juce::jlimit (0.0f, 1.0f, host->convertTo0to1 (plainValue));
    });
    // applyPending reports whether any value arrived, so an idle refresh paints nothing.
    if (changed)
        shape->repaint();
}

void ADSRContainer::updateShapeFromSliders()
{
    float* proportions[envelopeSliderCount] = { &shape->attack, &shape->decay, &shape->sustain, &shape->release };
    for (size_t i = 0; i < envelopeSliderCount; ++i)
    {
        auto& slider = sliders[i]->slider;
        *proportions[i] = (float) slider.valueToProportionOfLength (slider.getValue());
    }
    shape->repaint();
}

void ADSRContainer::setAccentColour (juce::Colour colour)
{
    for (auto& slider : sliders)
        slider->setAccentColour (colour);
}

void ADSRContainer::paint (juce::Graphics& g)
{
    UIContainer::paint (g);
}

void ADSRContainer::resized()
{
    UIContainer::resized();

    const float L = getLeftMargin();
    const float T = getTopMargin() + (showLabel ? labelRowHeight : 0.0f);
    const float B = (float) getHeight() - getBottomMargin();
    // Assumes the right margin equals the left one.
    const float W = (float) getWidth() - 2.0f * L;
    const float n = (float) sliders.size();
    const float s = UIScaleMetrics::strokeWidth();

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        // Equal columns. Example: width 600, L 10, five sliders: W 580, each column 116 wide, the
        // fifth starting at 474.
        const float column = L + (float) i * W / n;
        if (i < envelopeSliderCount)
        {
            sliders[i]->setBounds ((int) column, (int) T, (int) (W / n), (int) (B - T));
        }
        else
        {
            // Only the left edge moves in: the column still ends where the next one would begin.
            const float inset = 0.075f * (float) getWidth() / n;
            sliders[i]->setBounds ((int) (column + inset), (int) T, (int) (W / n - inset), (int) (B - T));
        }
        sliders[i]->resized();
    }

    if (hasShape())
        shape->setBounds ((int) L, (int) (T + s), (int) (4.0f * W / n), (int) (B - (T + s)));
}

void ADSRContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;

    // Columns here split the whole width, ignoring margins. Example: width 500, five sliders, x
    // 230: k = 3 is the first with 230 < 300, so parameters[2] (sustain).
    const float x = event.getEventRelativeTo (this).position.x;
    const float width = (float) getWidth();
    const size_t n = sliders.size();
    for (size_t k = 1; k <= n; ++k)
    {
        if (x < width * (float) k / (float) n)
        {
            auto* p = parameters[k - 1];
            // A null parameter offers nothing.
            if (p == nullptr)
                return;
            delegate->showControlEditor ({ ControlEditorItem (juce::String (p->id), dynamic_cast<Parameter*> (p)) });
            return;
        }
    }
}
