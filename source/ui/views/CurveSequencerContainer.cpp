/*
 * Lays out a row of curve sequencer steps over a grid and keeps them linked. The constructor makes
 * maxSteps steps from one flat parameter list, value parameters first and optional curve-type
 * parameters after; the container owns the steps and the grid holds plain pointers to them.
 * stepValueChanged copies each step's value into the previous step's nextValue, so each step can
 * draw toward the next. refresh, run on each tick, repaints changed steps and fades flashes.
 */
#include "CurveSequencerContainer.h"

#include <cmath>
#include <stdexcept>

namespace
{
std::vector<ParameterBase*> checkedParameters (ParameterBase* mainParameter, std::vector<ParameterBase*> extras)
{
    std::vector<ParameterBase*> all { mainParameter };
    all.insert (all.end(), extras.begin(), extras.end());
    // Fewer than maxSteps parameters throws, so construction fails.
    if (all.size() < (size_t) CurveSequencerContainer::maxSteps)
        throw std::out_of_range ("invalid vector subscript");
    return all;
}
} // namespace

CurveSequencerContainer::CurveSequencerContainer (ParameterBase* mainParameter, std::vector<ParameterBase*> extraParameters,
                                                  std::string containerName)
    : UIContainer (mainParameter, std::move (containerName))
{
    const auto parameters = checkedParameters (mainParameter, std::move (extraParameters));
    needsRefresh = true;
    grid = std::make_unique<CurveSequencerGrid>();

    // Exactly twice maxSteps means the second half are curve types and the steps leave 12% of the
    // height for them; with any other count only the first maxSteps are used.
    const bool withCurveTypes = parameters.size() == 2 * (size_t) maxSteps;
    gridHeightFraction = withCurveTypes ? 0.88f : 1.0f;

    for (int i = 0; i < maxSteps; ++i)
    {
        auto* curveType = withCurveTypes ? parameters[(size_t) (i + maxSteps)] : nullptr;
        auto step = std::make_unique<CurveSequencerStep> (i, parameters[(size_t) i], curveType);
        step->delegate = this;
        step->gridHeightFraction = gridHeightFraction;
        grid->steps.push_back (step.get());
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }
    grid->gridHeightFraction = gridHeightFraction;
    addAndMakeVisible (*grid);
}

CurveSequencerContainer::~CurveSequencerContainer()
{
    // The grid's plain pointers are dropped before the steps they point to are destroyed, then the
    // grid itself.
    grid->steps.clear();
    steps.clear();
    grid.reset();
}

void CurveSequencerContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    grid->tree = &tree;
    for (auto& step : steps)
        step->attach (tree);
}

void CurveSequencerContainer::stepValueChanged (int stepIndex, float value)
{
    // Step 0 links back to the last active step: with 8 active steps, step 0's value goes to step
    // 7.
    const int previous = stepIndex == 0 ? stepCount - 1 : stepIndex - 1;
    if (previous < 0 || previous >= maxSteps || stepIndex < 0 || stepIndex >= maxSteps)
        return;
    auto& step = *steps[(size_t) previous];
    // A step whose curve type is rampDown gives its predecessor 1 instead of its value.
    step.nextValue = steps[(size_t) stepIndex]->curveType.load() == CurveSequencerStep::rampDown ? 1.0f : value;
    step.repaint();
}

void CurveSequencerContainer::linkAllSteps()
{
    for (int j = 0; j < stepCount; ++j)
        stepValueChanged (j, steps[(size_t) j]->value.load());
}

void CurveSequencerContainer::setStepCount (int count)
{
    stepCount = juce::jlimit (1, maxSteps, count);
    grid->stepCount = stepCount;
    linkAllSteps();
    resized();
    grid->repaint();
}

void CurveSequencerContainer::startFlash (int stepIndex, float lengthInTicks)
{
    if (stepIndex < 0 || stepIndex >= maxSteps)
        return;
    auto& step = *steps[(size_t) stepIndex];
    step.flashLength = lengthInTicks;
    step.flashTickCount = 0;
    step.flashing = true;
}

void CurveSequencerContainer::refresh()
{
    for (auto& step : steps)
    {
        // Reading and clearing the flag in one exchange keeps a change flagged after the read for
        // the next tick. A changed step is repainted and relinked, and its flash does not advance
        // that tick.
        if (step->dirty.exchange (false, std::memory_order_acq_rel))
        {
            step->repaint();
            step->footer->repaint();
            stepValueChanged (step->stepIndex, step->value.load());
        }
        else if (! step->greyedOut && step->flashing)
        {
            const float n = step->flashLength;
            const float c = (float) step->flashTickCount;
            if (n - c < 0.0f || n <= 0.0f)
            {
                step->flashAlpha = 0.0f;
                step->flashing = false;
                step->flashTickCount = 0;
            }
            else
            {
                // The flash fades linearly from 0.8: with a length of 4 the alpha runs 0.8, 0.6,
                // 0.4, 0.2, 0 over five ticks, and the sixth tick ends it.
                step->flashAlpha = juce::jlimit (0.0f, 0.8f, (n - c) * 0.8f / n);
                ++step->flashTickCount;
            }
            step->repaint();
        }
    }
}

void CurveSequencerContainer::applyColourGroups()
{
    const auto a = accentColour;
    const auto b = accentColour.darker (0.3f);
    // The group size comes from stepGroupValue: 2 gives 2, 0.5 gives floor(2) = 2, 0.25 gives 1,
    // and 0 or less gives maxSteps, one colour throughout. Groups of that many steps alternate
    // between the accent and a darker shade.
    int d = (int) std::floor (stepGroupValue);
    if (d == 0)
        d = (int) std::floor (4.0f * stepGroupValue);
    if (d == 0)
        d = (int) std::floor (16.0f * stepGroupValue);
    if (d <= 0)
        d = maxSteps;

    bool useA = true;
    for (int i = 0; i < maxSteps; ++i)
    {
        auto& step = *steps[(size_t) i];
        step.colour = useA ? a : b;
        step.footer->colour = step.colour;
        step.footer->repaint();
        if ((i + 1) % d == 0)
            useA = ! useA;
    }
}

void CurveSequencerContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    for (auto& step : steps)
    {
        step->colour = colour;
        step->footer->colour = colour;
        step->footer->repaint();
    }
    applyColourGroups();
}

void CurveSequencerContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    for (auto& step : steps)
    {
        step->greyedOut = shouldBeGreyedOut;
        step->footer->greyedOut = shouldBeGreyedOut;
        step->repaint();
        step->footer->repaint();
    }
    grid->greyedOut = shouldBeGreyedOut;
    grid->repaint();
}

void CurveSequencerContainer::paint (juce::Graphics&)
{
}

void CurveSequencerContainer::resized()
{
    UIContainer::resized();
    const float L = getLeftMargin();
    const float R = getRightMargin();
    const float T = getTopMargin();
    const float B = getBottomMargin();
    const float r = showLabel ? labelRowHeight : 0.0f;
    const int x0 = (int) L;
    const int y0 = (int) (T + r);
    const int W = (int) ((float) getWidth() - (L + R));
    const int H = (int) ((float) getHeight() - r - (T + B));
    grid->setBounds (x0, y0, W, H);

    // Steps start at floored and span ceiled multiples of the step width, so neighbours touch or
    // overlap by a pixel: W 100 and 3 steps give x 0, 33 and 66, each 34 wide. Hidden steps keep
    // bounds too.
    const float s = (float) W / (float) stepCount;
    for (int i = 0; i < maxSteps; ++i)
    {
        auto& step = *steps[(size_t) i];
        step.setBounds (x0 + (int) std::floor (s * (float) i), y0, (int) std::ceil (s), H);
        step.setVisible (i < stepCount);
    }
}

void CurveSequencerContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    const auto p = event.getEventRelativeTo (grid.get()).getPosition();
    auto& step = *steps[(size_t) grid->stepAt (p.x)];
    // Below the grid's value area a right-click opens the editor for the step's curve type, above
    // it for its value; a step without that parameter opens nothing.
    const bool inFooter = (float) p.y > gridHeightFraction * (float) grid->getHeight();
    auto* selected = inFooter ? step.curveTypeParameter : step.valueParameter;
    if (selected == nullptr)
        return;
    delegate->showControlEditor ({ ControlEditorItem (juce::String (selected->id), dynamic_cast<Parameter*> (selected)) });
}
