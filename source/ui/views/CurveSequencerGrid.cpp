/*
 * Draws the guide lines, their labels, the step separators and a frame over the sequencer steps,
 * and turns left-button presses and drags into step values or curve types. mouseDown opens an undo
 * transaction, records whether the press is in the footer row and which step it hit, then runs
 * mouseDrag once. mouseDrag writes either the value or the curve type of the step under the
 * pointer, and also the matching host parameter through setPlainValue. mouseUp cycles the curve
 * type after a footer click and resets pressedStep. Labels are kept one per guide line at the same
 * index, and placeLabels must run after any change to the lines or the size.
 */
#include "CurveSequencerGrid.h"

#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIFont.h"
#include "ui/kit/UIScaleMetrics.h"

#include <cmath>

CurveSequencerGrid::CurveSequencerGrid() : labelFont (getUIFont())
{
    // Each default line gets a label at the same index, which setGridLines and placeLabels rely
    // on.
    gridLines = { { 1.0f, "1" },          { 0.75f, "3/4" }, { 0.6666667f, "2/3" }, { 0.5f, "1/2" },
                  { 0.33333334f, "1/3" }, { 0.25f, "1/4" }, { 0.0f, "0" } };
    for (const auto& line : gridLines)
    {
        addLabel();
        labels.back()->setText (line.label, juce::dontSendNotification);
    }
}

CurveSequencerGrid::~CurveSequencerGrid() = default;

void CurveSequencerGrid::addLabel()
{
    auto label = std::make_unique<juce::Label>();
    // Labels made here take the font current at that moment; resized later swaps in the
    // height-scaled font.
    label->setFont (labelFont);
    label->setJustificationType (juce::Justification::right);
    // Labels let clicks through, so a press over a label still reaches the grid.
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*label);
    labels.push_back (std::move (label));
}

void CurveSequencerGrid::setGridLines (std::vector<CurveSequencerGridLine> lines)
{
    gridLines = std::move (lines);
    // Every label is blanked first, so labels beyond the new list's length stay in place but show
    // nothing.
    for (auto& label : labels)
        label->setText ({}, juce::dontSendNotification);
    // The list only grows, which keeps labels[k] valid for every k below gridLines.size().
    while (labels.size() < gridLines.size())
        addLabel();
    for (size_t k = 0; k < gridLines.size(); ++k)
        labels[k]->setText (gridLines[k].label, juce::dontSendNotification);
    placeLabels();
    repaint();
}

int CurveSequencerGrid::stepAt (int x) const
{
    // Clamping to 1..16 keeps count above zero for the division below.
    const int count = juce::jlimit (1, 16, stepCount);
    if (getWidth() <= 0)
        return 0;
    // For example, a width of 320 with 16 steps and x of 100 gives 100/320*16 = 5.0, so step 5. An
    // x at or past the right edge gives 16, clamped to 15. A negative x, from a drag left of the
    // grid, clamps to 0.
    const int i = (int) std::floor ((float) x / (float) getWidth() * (float) count);
    return juce::jlimit (0, count - 1, i);
}

float CurveSequencerGrid::snapped (float v) const
{
    if (! snap)
        return v;
    // With snapping on but no guide lines, every value becomes 1.
    if (gridLines.empty())
        return 1.0f;
    float best = gridLines.front().position;
    // Only a strictly smaller distance replaces best, so on a tie the earlier line wins. For
    // example, 0.6 with the default lines is 0.067 from 2/3 and 0.1 from 1/2, so it snaps to 2/3.
    for (const auto& line : gridLines)
        if (std::fabs (v - line.position) < std::fabs (v - best))
            best = line.position;
    return best;
}

// The step, its footer and the host parameter are all written here, so the drawing changes before
// the listener reports back.
void CurveSequencerGrid::setCurveType (CurveSequencerStep& step, int type)
{
    step.curveType = type;
    step.footer->curveType = type;
    step.footer->repaint();
    if (step.curveTypeHostParameter != nullptr)
        setPlainValue (*step.curveTypeHostParameter, (float) type);
}

void CurveSequencerGrid::mouseDown (const juce::MouseEvent& event)
{
    // A right press starts no undo transaction and leaves pressedStep at -1, so later drags are
    // ignored too.
    if (event.mods.isRightButtonDown())
        return;
    beginUndoTransaction (tree);
    const auto p = event.getPosition();
    // The footer row starts at gridHeightFraction of the height. For example, a height of 200 with
    // 0.88 puts the boundary at y 176.
    footerPress = (float) p.y > (float) getHeight() * gridHeightFraction;
    pressedStep = stepAt (p.x);
    // Running the drag handler once makes a plain click set the value under the pointer.
    mouseDrag (event);
}

void CurveSequencerGrid::mouseDrag (const juce::MouseEvent& event)
{
    // A pressedStep of -1 means no left press is in progress.
    if (event.mods.isRightButtonDown() || pressedStep < 0)
        return;
    const auto p = event.getPosition();
    const int i = stepAt (p.x);
    // Indices past the vector and unset entries are skipped.
    if ((size_t) i >= steps.size() || steps[(size_t) i] == nullptr)
        return;
    auto& step = *steps[(size_t) i];

    if (footerPress)
    {
        // In the footer, dragging copies the first pressed step's type onto each step the pointer
        // crosses. The pressed step itself changes only in mouseUp.
        if (i != pressedStep && (size_t) pressedStep < steps.size())
            setCurveType (step, steps[(size_t) pressedStep]->curveType.load());
        return;
    }

    const float g = (float) getHeight() * gridHeightFraction;
    if (g <= 0.0f)
        return;
    // The value is the pointer's height within the curve area. For example, g of 176 and y of 44
    // give (176-44)/176 = 0.75. Points below the area clamp to 0 and points above it to 1.
    const float v = snapped (juce::jlimit (0.0f, 1.0f, (g - (float) p.y) / g));
    step.value = v;
    step.repaint();
    if (step.valueHostParameter != nullptr)
        setPlainValue (*step.valueHostParameter, v);
}

void CurveSequencerGrid::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    // A footer click cycles the type only when released over the step it was pressed on.
    if (footerPress && pressedStep >= 0 && (size_t) pressedStep < steps.size() && stepAt (event.getPosition().x) == pressedStep)
    {
        auto& step = *steps[(size_t) pressedStep];
        const int type = step.curveType.load();
        // Types cycle 0, 1, 2, 3, 4, then back to 0; anything at or above ease wraps to 0.
        setCurveType (step, type >= CurveSequencerStep::ease ? 0 : type + 1);
    }
    footerPress = false;
    pressedStep = -1;
}

void CurveSequencerGrid::resized()
{
    // Label text is 6% of the grid's height. A label is reset only when its font differs, which
    // avoids needless repaints.
    labelFont = getUIFontWithHeight (0.06f * (float) getHeight());
    for (auto& label : labels)
    {
        if (label->getFont() != labelFont)
        {
            label->setFont (labelFont);
            label->repaint();
        }
    }
    placeLabels();
}

void CurveSequencerGrid::placeLabels()
{
    const float w = (float) getWidth();
    const float g = (float) getHeight() * gridHeightFraction;
    const float f = labelFont.getHeight();
    for (size_t k = 0; k < labels.size(); ++k)
    {
        auto& label = *labels[k];
        if (k >= gridLines.size())
            continue;
        const auto& line = gridLines[k];
        // Position 1 sits at y 0 and position 0 at g. A label box is two font heights tall and
        // starts 1.5 font heights above its line, or on the line when labelBelow is set. For
        // example, g 176, font 12 and position 0.5 give y 88 and top 70.
        const float y = (1.0f - line.position) * g;
        // A line with a position below 0 falls under the curve area, so its label is hidden.
        label.setVisible (y <= g);
        const float top = line.labelBelow ? y : y - 1.5f * f;
        label.setBounds ((int) 0.0f, (int) top, (int) w, (int) (2.0f * f));
    }
}

void CurveSequencerGrid::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float gridHeight = h * gridHeightFraction;
    const float s = UIScaleMetrics::strokeWidth();

    for (const auto& line : gridLines)
    {
        const float y = (1.0f - line.position) * gridHeight;
        if (y > gridHeight)
            continue;
        // When greyed out, all lines share one faint alpha instead of their own.
        const float alpha = greyedOut ? 26.0f / 255.0f : 0.8f * line.alpha;
        g.setColour (juce::Colours::white.withAlpha (alpha));
        juce::Path guide;
        guide.startNewSubPath (0.0f, y);
        guide.lineTo (w, y);
        g.strokePath (guide, juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const int count = juce::jlimit (1, 16, stepCount);
    juce::Path separators;
    // There is one separator at each step's left edge, running the full height through the footer
    // row. The frame below also draws the right edge.
    for (int i = 0; i < count; ++i)
    {
        const float x = (float) i * w / (float) count;
        separators.startNewSubPath (x, 0.0f);
        separators.lineTo (x, h);
    }
    // This horizontal line marks where the curve area meets the footer row.
    separators.startNewSubPath (0.0f, gridHeight);
    separators.lineTo (w, gridHeight);
    g.setColour (greyedOut ? juce::Colour (0x66ffffff) : juce::Colours::white);
    const juce::PathStrokeType thin (0.5f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.strokePath (separators, thin);

    juce::Path frame;
    frame.addRectangle (0.0f, 0.0f, w, h);
    g.strokePath (frame, thin);
}
