/*
 * Shows one sequencer step, keeps its value and curve type in step with two host parameters, and
 * draws the segment, its shaded fill, the play flash and the randomness bar. The constructor keeps
 * the parameter ids and info; attach looks up the host parameters, registers as listener and reads
 * their current values; the destructor unregisters from the same tree. parameterChanged only
 * stores atomics and raises dirty, and paint reads those atomics. resized splits the step into the
 * curve area above gridHeightFraction and the footer below.
 */
#include "CurveSequencerStep.h"

#include "ui/kit/UIScaleMetrics.h"

#include <cmath>

namespace
{
std::unique_ptr<ParameterInfo> infoOf (ParameterBase* p)
{
    // Only Parameter objects yield info; other kinds and null give an empty pointer.
    if (auto* parameter = dynamic_cast<Parameter*> (p))
        return std::make_unique<ParameterInfo> (*parameter);
    return {};
}
} // namespace

CurveSequencerStep::CurveSequencerStep (int index, ParameterBase* valueParam, ParameterBase* curveTypeParam)
    : footer (std::make_unique<CurveSequencerStepFooter>()),
      valueParameter (valueParam),
      curveTypeParameter (curveTypeParam),
      stepIndex (index)
{
    addAndMakeVisible (*footer);
    valueInfo = infoOf (valueParam);
    curveTypeInfo = infoOf (curveTypeParam);
    if (valueParam != nullptr)
        valueId = juce::String (valueParam->id);
    if (curveTypeParam != nullptr)
        curveTypeId = juce::String (curveTypeParam->id);
    // The step lets clicks through, so they reach the grid drawn over it.
    setInterceptsMouseClicks (false, false);
}

CurveSequencerStep::~CurveSequencerStep()
{
    if (tree != nullptr)
    {
        // Removal uses the same non-empty tests as registration in attach, so only added listeners
        // are removed.
        if (valueId.isNotEmpty())
            tree->removeParameterListener (valueId, this);
        if (curveTypeId.isNotEmpty())
            tree->removeParameterListener (curveTypeId, this);
    }
}

void CurveSequencerStep::attach (juce::AudioProcessorValueTreeState& newTree)
{
    tree = &newTree;
    if (valueId.isNotEmpty())
    {
        // An id the tree does not know leaves the host pointer null, so the value read below is
        // skipped, but the listener is still added.
        valueHostParameter = newTree.getParameter (valueId);
        newTree.addParameterListener (valueId, this);
    }
    if (curveTypeId.isNotEmpty())
    {
        curveTypeHostParameter = newTree.getParameter (curveTypeId);
        newTree.addParameterListener (curveTypeId, this);
    }
    if (valueHostParameter != nullptr)
        value = valueHostParameter->convertFrom0to1 (valueHostParameter->getValue());
    if (curveTypeHostParameter != nullptr)
    {
        const int type = (int) std::lround (curveTypeHostParameter->convertFrom0to1 (curveTypeHostParameter->getValue()));
        curveType = type;
        footer->curveType = type;
    }
    // Raising dirty lets the next refresh pick up the values read here.
    dirty = true;
}

void CurveSequencerStep::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == valueId)
    {
        value.store (newValue, std::memory_order_relaxed);
    }
    else if (parameterID == curveTypeId)
    {
        // Rounding keeps a type such as 1.9999 at 2 rather than truncating it to 1.
        const int type = (int) std::lround (newValue);
        curveType.store (type, std::memory_order_relaxed);
        footer->curveType.store (type, std::memory_order_relaxed);
    }
    // The release order makes the value stores above visible to a reader that loads dirty with
    // acquire.
    dirty.store (true, std::memory_order_release);
}

void CurveSequencerStep::resized()
{
    const float f = gridHeightFraction;
    const float h = (float) getHeight();
    // For example, a height of 100 at 0.88 gives an 88-pixel curve area and a footer from y 88
    // that is 12 pixels tall.
    curveArea = { 0.0f, 0.0f, (float) getWidth(), f * h };
    footer->setBounds (0, (int) (f * h), getWidth(), (int) ((1.0f - f) * h));
}

std::pair<float, float> CurveSequencerStep::segmentEnds() const
{
    const float v = value.load (std::memory_order_relaxed);
    switch (curveType.load (std::memory_order_relaxed))
    {
        // Ramp and ease head for nextValue, ramp up climbs to 1, and ramp down falls from 1. Hold
        // and any unknown type stay flat.
        case ramp:
        case ease:
            return { v, nextValue };
        case rampUp:
            return { v, 1.0f };
        case rampDown:
            return { 1.0f, v };
        default:
            return { v, v };
    }
}

juce::Path CurveSequencerStep::createSegment (float w, float h) const
{
    const auto [start, end] = segmentEnds();
    juce::Path path;
    // Values map top-down, with 1 at y 0 and 0 at h.
    path.startNewSubPath (0.0f, (1.0f - start) * h);
    if (curveType.load (std::memory_order_relaxed) == ease)
    {
        const float pi = juce::MathConstants<float>::pi;
        for (int i = 0; i <= 20; ++i)
        {
            const float u = (float) i / 20.0f;
            // k follows half a sine wave from 0 to 1, slow at both ends, over 21 points. For
            // example, u of 0.5 gives k of 0.5, halfway between the two ends.
            const float k = std::sin (u * pi - pi / 2.0f) * 0.5f + 0.5f;
            path.lineTo (u * w, ((1.0f - k) * (1.0f - start) + k * (1.0f - end)) * h);
        }
    }
    // For ease this repeats the last point; for every other type it is the single straight
    // segment.
    path.lineTo (w, (1.0f - end) * h);
    return path;
}

void CurveSequencerStep::paint (juce::Graphics& g)
{
    const float w = curveArea.getWidth();
    const float h = curveArea.getHeight();
    const float s = UIScaleMetrics::strokeWidth();
    const float v = value.load (std::memory_order_relaxed);

    auto path = createSegment (w, h);
    g.setColour (greyedOut ? colour.withAlpha ((juce::uint8) 0x33) : colour);
    g.strokePath (path, juce::PathStrokeType (1.5f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Running the outline down to fillBase and back closes it into the shaded area.
    path.lineTo (w, (1.0f - fillBase) * h);
    path.lineTo (0.0f, (1.0f - fillBase) * h);
    path.closeSubPath();
    const auto top = colour.withAlpha (greyedOut ? (juce::uint8) 0x33 : (juce::uint8) 0x80);
    const auto bottom = colour.withAlpha (greyedOut ? (juce::uint8) 0x0d : (juce::uint8) 0x33);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, h / 2.0f, bottom, 0.0f, h, false));
    g.fillPath (path);

    if (flashAlpha > 0.0f)
        g.fillAll (juce::Colours::white.withAlpha (flashAlpha));

    if (! greyedOut)
    {
        const float y = (1.0f - v) * h;
        juce::Path bar;
        // The bar is centred on the value, with a total length of randomness times h. For example,
        // randomness 0.2 with h 100 gives 20 pixels.
        bar.startNewSubPath (w / 2.0f, y + randomness * h / 2.0f);
        bar.lineTo (w / 2.0f, y - randomness * h / 2.0f);
        g.setColour (colour.brighter (0.3f).withAlpha ((juce::uint8) 178));
        g.strokePath (bar, juce::PathStrokeType (8.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
