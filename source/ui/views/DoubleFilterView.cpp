/*
 * Draws the combined magnitude response of two biquads over a logarithmic frequency axis: group 0
 * is a lowpass and group 1 a highpass. Each filter has a handle that can be dragged to set its
 * frequency and resonance. Host values arrive through parameterChanged and engine values through
 * refresh; both only mark dirty or drop cached paths. When the response path is empty, paint
 * rebuilds it, the handle circles and, if hasModulatedCurve holds, a second curve from the engine
 * values. A drag maps the pointer to proportions and writes host parameters inside an undo
 * transaction. Until attach runs, the host pointers are null and paint falls back to defaults.
 */
#include "DoubleFilterView.h"

#include "dsp/DSPMath.h"
#include "ui/kit/HostParameterValue.h"
#include "ui/kit/UIFont.h"
#include "ui/kit/UIScaleMetrics.h"
#include "ViewColours.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
constexpr float handleShadeFactor = 0.8333333f;
constexpr float hoveredHandleScale = 1.15f;

// A pixel coordinate of a value that may be far outside the view (a frequency of 0 Hz lies at
// minus infinity on the logarithmic axis): kept within a range an int holds.
int toPixel (double v)
{
    if (std::isnan (v))
        return 0;
    // For example, 0 Hz gives log2 of 0, which is minus infinity; clamping to -1e6 keeps the int
    // conversion in range.
    return (int) std::clamp (v, -1.0e6, 1.0e6);
}

// Fixed notation whatever the process's locale.
juce::String fixed (float value, int decimals)
{
    char text[64];
    // std::to_chars ignores the locale, so the decimal point is always a dot.
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, decimals);
    return juce::String (text, (size_t) (result.ptr - text));
}

int squaredDistance (juce::Point<int> a, juce::Point<int> b)
{
    const auto d = a - b;
    return d.x * d.x + d.y * d.y;
}

float plainOf (const juce::AudioParameterFloat* p, float fallback)
{
    // paint passes the lowest frequency or 0 dB as the fallback when a host parameter is missing.
    return p != nullptr ? p->get() : fallback;
}
} // namespace

// Computes the magnitude at w = pi times x. c2 is cos 2w and 2cs is sin 2w, so the numerator is
// the modulus of ff0 e^2jw + ff1 e^jw + ff2. The denominator is the same with coefficients 1, fb1
// and fb2.
double biquadMagnitude (const BiquadCoefficients& k, double x)
{
    const double w = juce::MathConstants<double>::pi * x;
    const double c = std::cos (w);
    const double s = std::sin (w);
    const double c2 = c * c - s * s;
    const double ff0 = k.ff0, ff1 = k.ff1, ff2 = k.ff2, fb1 = k.fb1, fb2 = k.fb2;
    const double numerator = std::sqrt (std::pow (c2 * ff0 + c * ff1 + ff2, 2.0) + std::pow (2.0 * ff0 * c * s + s * ff1, 2.0));
    const double denominator = std::sqrt (std::pow (c * fb1 + c2 + fb2, 2.0) + std::pow (2.0 * c * s + s * fb1, 2.0));
    return numerator / denominator;
}

DoubleFilterView::DoubleFilterView (FilterParameters first, FilterParameters second)
{
    groups[0].parameters = first;
    groups[1].parameters = second;
    // Group 0 is the lowpass with a right-aligned label, and group 1 the highpass with a
    // left-aligned label.
    groups[0].type = BiquadType::lowpass;
    groups[1].type = BiquadType::highpass;
    for (auto& group : groups)
    {
        if (group.parameters.frequency != nullptr)
            group.frequencyInfo = std::make_unique<ParameterInfo> (*group.parameters.frequency);
        if (group.parameters.resonance != nullptr)
            group.resonanceInfo = std::make_unique<ParameterInfo> (*group.parameters.resonance);
        addAndMakeVisible (group.label);
        group.label.setInterceptsMouseClicks (false, false);
    }
    groups[0].label.setJustificationType (juce::Justification::centredRight);
    groups[1].label.setJustificationType (juce::Justification::centredLeft);

    for (size_t g : { (size_t) 1, (size_t) 0 })
    {
        auto& group = groups[g];
        if (group.parameters.filterSwitch == nullptr)
            continue;
        const std::string text = g == 0 ? "LP" : "HP";
        // The switch shows the same text in both states.
        group.filterSwitch = std::make_unique<OnOffContainer> (group.parameters.filterSwitch, "", std::vector<std::string> { text, text });
        auto& s = *group.filterSwitch;
        addAndMakeVisible (s);
        s.marginLeft = s.marginRight = s.marginTop = s.marginBottom = false;
        s.showLabel = false;
        s.labelRowHeight = 0.0f;
        s.titleLabel.setVisible (false);
        // resized is called after the margins and label row change, so the layout uses them.
        s.resized();
        s.lookAndFeel.squareBox = false;
    }
    setColours (accentColour);
}

DoubleFilterView::~DoubleFilterView() = default;

void DoubleFilterView::setColours (juce::Colour accent)
{
    accentColour = accent;
    lighterColour = lighterShade (accent, handleShadeFactor);
    darkerColour = darkerShade (accent, handleShadeFactor);
}

void DoubleFilterView::attach (juce::AudioProcessorValueTreeState& state, const std::array<std::atomic<float>*, 6>& cells)
{
    tree = &state;
    // The lookup gives null when the id is unknown or the parameter is not a float parameter.
    auto floatParameter = [&state] (const Parameter* p) {
        return p != nullptr ? dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (p->id)) : nullptr;
    };
    for (auto& group : groups)
    {
        group.frequencyHost = floatParameter (group.parameters.frequency);
        group.resonanceHost = floatParameter (group.parameters.resonance);
        group.gainHost = floatParameter (group.parameters.gain);
        group.switchHost = group.parameters.filterSwitch != nullptr ? state.getParameter (group.parameters.filterSwitch->id) : nullptr;
        if (group.switchHost != nullptr)
            group.enabled = plainValueOf (*group.switchHost) >= 0.5f;
        if (group.filterSwitch != nullptr)
            group.filterSwitch->attach (state);
    }
    displayCells = cells;
}

void DoubleFilterView::setParameterProportion (float proportion, juce::AudioParameterFloat* hostParameter, const ParameterInfo& info)
{
    if (hostParameter == nullptr)
        return;
    float value;
    // Frequencies interpolate between hzToNote of the range ends and convert back. Other
    // parameters interpolate linearly; for example, a range of -12 to 12 at 0.25 gives -6.
    if (hostParameter == groups[0].frequencyHost || hostParameter == groups[1].frequencyHost)
    {
        const float low = hzToNote (info.minimum);
        const float high = hzToNote (info.maximum);
        value = noteToHz (low + (high - low) * proportion);
    }
    else
    {
        value = info.minimum + (info.maximum - info.minimum) * proportion;
    }
    setPlainValue (*hostParameter, value);
}

void DoubleFilterView::valueToProportion (float value, float& proportion, const ParameterInfo& info)
{
    // A range of zero width leaves proportion unchanged.
    if (info.maximum != info.minimum)
        proportion = (value - info.minimum) / (info.maximum - info.minimum);
}

int DoubleFilterView::handleX (float frequencyHz) const
{
    // For example, a width of 500 with octavesAcross of 10 puts a frequency two octaves above
    // lowestFrequencyHz at x 100.
    return toPixel ((double) getWidth() * std::log2 ((double) frequencyHz / lowestFrequencyHz) / octavesAcross);
}

int DoubleFilterView::handleY (float resonanceDb) const
{
    const double H = getHeight();
    // Minus levelRangeDb maps to the bottom, 0 dB to mid-height and plus levelRangeDb to the top.
    // For example, H 200 with half the range gives 200 - 150 = 50.
    return toPixel (H - H / (2.0 * levelRangeDb) * (levelRangeDb + (double) resonanceDb));
}

void DoubleFilterView::parameterChanged (const juce::String& id, float value)
{
    for (auto& group : groups)
    {
        if (group.frequencyInfo != nullptr && id == juce::String (group.frequencyInfo->id))
        {
            valueToProportion (value, group.proportionX, *group.frequencyInfo);
            group.handle.x = handleX (value);
        }
        else if (group.resonanceInfo != nullptr && id == juce::String (group.resonanceInfo->id))
        {
            valueToProportion (value, group.proportionY, *group.resonanceInfo);
            group.handle.y = handleY (value);
        }
        else if (group.parameters.filterSwitch != nullptr && id == juce::String (group.parameters.filterSwitch->id))
        {
            // Any nonzero switch value counts as enabled.
            group.enabled = value != 0.0f;
        }
    }
    // Every id, matched or not, raises dirty; refresh then drops the response so paint rebuilds
    // it.
    dirty = true;
}

void DoubleFilterView::refresh()
{
    // Each changed engine value drops both cached paths. Because the comparison is exact, any
    // change at all triggers a rebuild.
    for (size_t i = 0; i < displayCells.size(); ++i)
    {
        if (displayCells[i] == nullptr)
            continue;
        const float v = displayCells[i]->load (std::memory_order_relaxed);
        if (v != lastDisplayValues[i])
        {
            dirty = true;
            modulatedPath.clear();
            responsePath.clear();
            lastDisplayValues[i] = v;
        }
    }
    if (dirty)
    {
        // Dropping the response path is what makes paint rebuild everything; repaint alone would
        // redraw the cached paths.
        responsePath.clear();
        repaint();
        dirty = false;
    }
}

juce::String DoubleFilterView::makeLabelText (float frequencyHz, float resonanceDb)
{
    return fixed (frequencyHz, 0) + " Hz\n" + fixed (resonanceDb, 1) + " dB";
}

void DoubleFilterView::updateLabel (size_t g, float frequencyHz, float resonanceDb)
{
    for (auto& group : groups)
        group.label.setColour (juce::Label::textColourId, juce::Colour (group.enabled ? 0xffffffff : 0xff808080));
    groups[g].label.setText (makeLabelText (frequencyHz, resonanceDb), juce::dontSendNotification);
}

juce::Path DoubleFilterView::makeResponsePath (const std::array<float, 2>& frequency, const std::array<float, 2>& resonance,
                                               const std::array<float, 2>& gain)
{
    std::array<BiquadCoefficients, 2> coefficients;
    std::array<bool, 2> active {};
    for (size_t g = 0; g < 2; ++g)
    {
        // Values are clamped to the drawn ranges before the filter is designed.
        const float f = std::clamp (frequency[g], lowestFrequencyHz, highestFrequencyHz);
        const float r = std::clamp (resonance[g], -levelRangeDb, levelRangeDb);
        // A filter without a frequency has nothing to draw or to label.
        active[g] = groups[g].enabled && groups[g].frequencyHost != nullptr;
        if (groups[g].frequencyHost != nullptr)
            updateLabel (g, f, r);
        coefficients[g].sampleRate = designSampleRate;
        // Disabled filters are still designed; they are just left out of the product below.
        coefficients[g].design (f, r, gain[g], groups[g].type);
    }

    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float columnsPerOctave = W / octavesAcross;
    juce::Path path;
    path.startNewSubPath (0.0f, H);
    // Each pixel column is one point. Column i lies at the lowest frequency times 2^(i /
    // columnsPerOctave); for example, 50 columns per octave put column 100 two octaves up.
    for (int i = 0; i < (int) W; ++i)
    {
        const float f = std::clamp (lowestFrequencyHz * std::exp2 ((float) i / columnsPerOctave), lowestFrequencyHz, highestFrequencyHz);
        // x scales the frequency by 1/22050 for biquadMagnitude, which multiplies it by pi.
        const double x = (double) f * (1.0 / 22050.0);
        // With neither filter active the magnitude stays 1, which is 0 dB, a flat line at
        // mid-height.
        double magnitude = 1.0;
        for (size_t g = 0; g < 2; ++g)
            if (active[g])
                magnitude *= biquadMagnitude (coefficients[g], x);
        double level = 20.0 * std::log10 (magnitude);
        // A zero magnitude gives minus infinity dB, and NaN fails the test; both land on
        // -levelRangeDb.
        level = level >= -levelRangeDb ? std::min (level, (double) levelRangeDb) : -levelRangeDb;
        path.lineTo ((float) i, (float) (H - H / (2.0f * levelRangeDb) * (float) (level + levelRangeDb)));
    }
    // Closing along the bottom edge lets the path be filled as well as stroked.
    path.lineTo (W, H);
    path.closeSubPath();
    return path;
}

void DoubleFilterView::resized()
{
    // A new size changes the pixel mapping, so the cached response is dropped.
    responsePath.clear();
    const float f = getUIFont().getHeight();
    const float m = UIScaleMetrics::doubleMargin();
    const float W = (float) getWidth();
    auto place = [] (juce::Component* c, float x, float y, float w, float h) {
        if (c != nullptr)
            c->setBounds ((int) x, (int) y, (int) w, (int) h);
    };
    // With switches, each top corner holds a switch over a two-line label: the highpass on the
    // left and the lowpass on the right. Without switches, the labels take the switches' places at
    // one font height.
    if (groups[0].filterSwitch != nullptr || groups[1].filterSwitch != nullptr)
    {
        place (groups[1].filterSwitch.get(), m, m, 2.5f * f, f);
        place (&groups[1].label, m, m + f, 5.0f * f, 2.0f * f);
        place (groups[0].filterSwitch.get(), W - 2.5f * f - m, m, 2.5f * f, f);
        place (&groups[0].label, W - 5.0f * f - m, m + f, 5.0f * f, 2.0f * f);
    }
    else
    {
        place (&groups[1].label, m, m, 2.5f * f, f);
        place (&groups[0].label, W - 2.5f * f - m, m, 2.5f * f, f);
    }
    for (auto& group : groups)
    {
        if (group.frequencyHost != nullptr)
            group.handle.x = handleX (group.frequencyHost->get());
        if (group.resonanceHost != nullptr)
            group.handle.y = handleY (group.resonanceHost->get());
        group.label.setFont (getUIFont().withHeight (0.8f * f));
    }
}

void DoubleFilterView::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float s = UIScaleMetrics::strokeWidth();
    const juce::Colour white (0xffffffff);

    if (responsePath.isEmpty())
    {
        std::array<float, 2> frequency {}, resonance {}, gain {};
        for (size_t i = 0; i < 2; ++i)
        {
            frequency[i] = std::clamp (plainOf (groups[i].frequencyHost, lowestFrequencyHz), lowestFrequencyHz, highestFrequencyHz);
            resonance[i] = std::clamp (plainOf (groups[i].resonanceHost, 0.0f), -levelRangeDb, levelRangeDb);
            gain[i] = std::clamp (plainOf (groups[i].gainHost, 0.0f), -levelRangeDb, levelRangeDb);
        }

        // The handle diameter is 45% of the first label's height. While hovering, the nearer
        // active handle grows; if only one filter is active, its handle grows wherever the pointer
        // is.
        const float d = 0.45f * (float) groups[0].label.getHeight();
        std::array<float, 2> diameter { d, d };
        const bool firstActive = groups[0].enabled && groups[0].frequencyHost != nullptr;
        const bool secondActive = groups[1].enabled && groups[1].frequencyHost != nullptr;
        if (hovering)
        {
            if (firstActive && secondActive)
                diameter[firstIsNearer ? 0 : 1] = hoveredHandleScale * d;
            else if (firstActive)
                diameter[0] = hoveredHandleScale * d;
            else if (secondActive)
                diameter[1] = hoveredHandleScale * d;
        }

        firstHandlePath.clear();
        secondHandlePath.clear();
        for (size_t i = 0; i < 2; ++i)
        {
            if (! (i == 0 ? firstActive : secondActive))
                continue;
            // This is the same mapping as handleX and handleY, but in floats and from the clamped
            // values.
            const float cx = W * std::log2 (frequency[i] / lowestFrequencyHz) / octavesAcross;
            const float cy = H - (levelRangeDb + resonance[i]) * H / (2.0f * levelRangeDb);
            auto& handlePath = i == 0 ? firstHandlePath : secondHandlePath;
            handlePath.addEllipse (cx - diameter[i] / 2.0f, cy - diameter[i] / 2.0f, diameter[i], diameter[i]);
        }

        responsePath = makeResponsePath (frequency, resonance, gain);

        if (hasModulatedCurve())
        {
            // The engine publishes its playing frequencies in Hz, as the filter view reads them.
            const std::array<float, 2> playedFrequency { lastDisplayValues[0], lastDisplayValues[3] };
            const std::array<float, 2> playedResonance { lastDisplayValues[1], lastDisplayValues[4] };
            const std::array<float, 2> playedGain { lastDisplayValues[2], lastDisplayValues[5] };
            modulatedPath = makeResponsePath (playedFrequency, playedResonance, playedGain);
        }
    }

    const bool anyEnabled = groups[0].enabled || groups[1].enabled;
    // The modulated curve is filled first, so the set response draws over it.
    if (hasModulatedCurve())
    {
        g.setColour (darkerShade (accentColour, 0.5f).withAlpha ((juce::uint8) 102));
        g.fillPath (modulatedPath);
    }
    // The response is drawn fully bright only when the view is not greyed out and at least one
    // filter is enabled.
    const bool bright = ! greyedOut && anyEnabled;
    g.setGradientFill (juce::ColourGradient (bright ? accentColour : accentColour.withAlpha ((juce::uint8) 102), 0.0f, H * 0.5f,
                                             accentColour.withAlpha ((juce::uint8) (bright ? 102 : 26)), 0.0f, H, false));
    g.fillPath (responsePath);
    if (hasModulatedCurve())
    {
        g.setColour (white.withAlpha ((juce::uint8) 128));
        g.strokePath (modulatedPath, juce::PathStrokeType (s));
    }
    g.setColour (white);
    g.strokePath (responsePath, juce::PathStrokeType (s));
    g.setColour (lighterColour);
    g.fillPath (firstHandlePath);
    g.setColour (darkerColour);
    g.fillPath (secondHandlePath);
    g.setColour (white);
    g.strokePath (firstHandlePath, juce::PathStrokeType (s));
    g.strokePath (secondHandlePath, juce::PathStrokeType (s));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), s / 2.0f);
}

void DoubleFilterView::mouseEnter (const juce::MouseEvent& event)
{
    // Only events aimed at the view itself count, not those from its child components.
    if (event.eventComponent != this)
        return;
    hovering = true;
    pointer = event.getPosition();
    dirty = true;
}

void DoubleFilterView::mouseExit (const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;
    hovering = false;
    dirty = true;
}

void DoubleFilterView::mouseMove (const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;
    pointer = event.getPosition();
    const int dA = squaredDistance (pointer, groups[0].handle);
    const int dB = squaredDistance (pointer, groups[1].handle);
    // The first handle becomes the nearer one only when the second is strictly farther, so ties
    // favour the second. dirty is raised only when the choice changes.
    if (! firstIsNearer && dB > dA)
    {
        firstIsNearer = true;
        dirty = true;
    }
    else if (firstIsNearer && dA >= dB)
    {
        firstIsNearer = false;
        dirty = true;
    }
}

void DoubleFilterView::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || event.mods.isRightButtonDown())
        return;
    const bool editable = groups[0].frequencyHost != nullptr || groups[0].resonanceHost != nullptr
                          || groups[1].frequencyHost != nullptr || groups[1].resonanceHost != nullptr;
    // With no frequency or resonance host parameter at all, a press starts no drag and no undo
    // transaction.
    if (! editable)
        return;
    dragging = true;
    beginUndoTransaction (tree);

    const bool first = groups[0].enabled && groups[0].frequencyHost != nullptr;
    const bool second = groups[1].enabled && groups[1].frequencyHost != nullptr;
    const auto press = event.getPosition();
    // Only enabled filters with a frequency host can be dragged. When both qualify, the nearer
    // handle is taken, with ties going to the second.
    if (first && ! second)
        draggingFirst = true;
    else if (first && second)
        draggingFirst = squaredDistance (press, groups[1].handle) > squaredDistance (press, groups[0].handle);
    else if (second)
        draggingFirst = false;
    else
    {
        dragging = false;
        return;
    }
    // The handle jumps to the press point before the first drag step.
    groups[draggingFirst ? 0 : 1].handle = press;
    dragStep (event);
}

void DoubleFilterView::mouseDrag (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || event.mods.isRightButtonDown() || ! dragging)
        return;
    dragStep (event);
}

void DoubleFilterView::mouseUp (const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;
    dragging = false;
}

void DoubleFilterView::dragStep (const juce::MouseEvent& event)
{
    auto& group = groups[draggingFirst ? 0 : 1];
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    // Checking for a zero size keeps the divisions below valid.
    if (! (W > 0.0f && H > 0.0f))
        return;
    // Proportions run left to right and bottom to top. For example, W 400 at x 100 gives 0.25, and
    // H 200 at y 50 gives 0.75; points outside the view clamp to the edges.
    group.proportionX = std::clamp ((float) event.x / W, 0.0f, 1.0f);
    group.proportionY = std::clamp (1.0f - (float) event.y / H, 0.0f, 1.0f);
    if (group.frequencyInfo != nullptr)
        setParameterProportion (group.proportionX, group.frequencyHost, *group.frequencyInfo);
    if (group.resonanceInfo != nullptr)
        setParameterProportion (group.proportionY, group.resonanceHost, *group.resonanceInfo);
    // The handle follows the raw pointer, even outside the view, while the parameters stay
    // clamped.
    group.handle = event.getPosition();
    // The cached response is kept here; it is rebuilt once the host change reaches
    // parameterChanged and refresh sees dirty.
    repaint();
}
