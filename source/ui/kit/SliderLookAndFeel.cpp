/*
 * Draws the kit's sliders: linear ones as a filled bar in a white frame with a value text, rotary
 * ones as a ring with a dot plus a value text or a small icon that follows the value. Each shape
 * is kept in a path that is built only while it is empty. updateCache empties the paths when the
 * value or the bounds change, and callers clear them on colour, greying or modulation changes.
 * While modulated and not greyed out, a darker path marks the span between the value and the
 * modulated value.
 */
#include "SliderLookAndFeel.h"

#include "UIFont.h"
#include "UIScaleMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

void SliderLookAndFeel::clearPaths()
{
    trackPath.clear();
    iconPath.clear();
    modulationPath.clear();
}

void SliderLookAndFeel::updateCache (float value, int x, int y, int width, int height)
{
    // Compared exactly; an unchanged value at the same bounds reuses the built paths.
    if (value == cachedValue && x == cachedX && y == cachedY && width == cachedWidth && height == cachedHeight)
        return;
    cachedValue = value;
    cachedX = x;
    cachedY = y;
    cachedWidth = width;
    cachedHeight = height;
    clearPaths();
}

juce::Slider::SliderLayout SliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, slider.getWidth(), slider.getHeight() };
    return layout;
}

std::string SliderLookAndFeel::getValueText (juce::Slider& slider) const
{
    if (fixedText.isNotEmpty())
        return fixedText.toStdString();
    const auto value = (float) slider.getValue();
    if (valueTexts.empty())
        return valueTextParameter != nullptr ? valueTextParameter->getText (value) : std::string();
    // Truncated toward zero: 2.9 shows the third text and -0.5 the first; anything outside the
    // table shows nothing.
    const auto index = (long) std::trunc (value);
    if (index < 0 || index >= (long) valueTexts.size())
        return {};
    return valueTexts[(size_t) index];
}

void SliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                          float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    updateCache ((float) slider.getValue(), x, y, width, height);

    if (trackPath.isEmpty())
    {
        // Vertical: the bar runs from the thumb down to the bottom, so y 0, height 100 and the
        // thumb at 30 give a bar 70 high.
        if (! horizontal)
            trackPath.addRectangle (fx, sliderPos, fw, fh - (sliderPos - fy));
        else if (centred)
        {
            const int cx = x + width / 2;
            trackPath.addRectangle ((float) cx, fy, sliderPos - (float) cx, fh);
        }
        else
            trackPath.addRectangle (fx, fy, sliderPos, fh);

        if (! greyedOut && modulated)
        {
            // A centred strip a tenth of the width, from the thumb to (1 - modulatedValue) * fh
            // from the top: 0.8 in a 100-pixel track ends at 20.
            if (! horizontal)
                modulationPath.addRectangle (fx + (fw - 0.1f * fw) / 2.0f, sliderPos, 0.1f * fw,
                                             (1.0f - modulatedValue) * fh - sliderPos);
            else
                modulationPath.addRectangle (sliderPos, fy + (fh - 0.1f * fh) / 2.0f, modulatedValue * fw - sliderPos,
                                             0.1f * fh);
        }
    }

    // A vertical gradient: full accent from the middle of the track (integer half of the height)
    // fading to 60 % alpha at the bottom, or greyedAlpha to 0.1 while greyed out.
    const float gradientTop = (float) (height / 2);
    if (greyedOut)
        g.setGradientFill (juce::ColourGradient (accentColour.withAlpha (greyedAlpha), 0.0f, gradientTop,
                                                 accentColour.withAlpha (0.1f), 0.0f, fh, false));
    else
        g.setGradientFill (juce::ColourGradient (accentColour, 0.0f, gradientTop, accentColour.withAlpha (0.6f), 0.0f, fh, false));
    g.fillPath (trackPath);

    if (! greyedOut && modulated)
    {
        g.setColour (accentColour.darker (1.0f));
        g.fillPath (modulationPath);
    }

    const auto frameColour = greyedOut ? juce::Colours::white.withAlpha (greyedAlpha) : juce::Colours::white;
    g.setColour (frameColour);
    g.drawRect (fx, fy, fw, fh, UIScaleMetrics::halfStrokeWidth());

    // Centred sliders show no text; a horizontal one gets a thumb bar two strokes wide and 70 % of
    // the height, in the frame colour set above.
    if (centred)
    {
        if (! horizontal)
            return;
        const float thumb = 2.0f * UIScaleMetrics::strokeWidth();
        g.fillRoundedRectangle (sliderPos - thumb / 2.0f, fy + 0.15f * fh, thumb, 0.7f * fh, 0.4f * thumb);
        return;
    }

    const float uiFontHeight = getUIFont().getHeight();
    // The text sits on the thumb's upper or left side only when the thumb leaves this much room.
    // Vertically, with a UI font 12 high, a thumb at 30 puts the text from 18 to 30, and a thumb
    // at 5 puts it from 5, below the thumb.
    const float room = horizontal ? 2.0f * uiFontHeight : uiFontHeight;
    auto font = getUIFont();
    // Capped at 45 % of the width, so a 20-pixel slider gets text 9 high.
    font.setHeight (std::min (uiFontHeight, 0.45f * fw));
    const float textHeight = font.getHeight();
    g.setFont (font);
    const juce::String text (getValueText (slider));
    if (! horizontal)
    {
        const float k = sliderPos >= room ? textHeight : 0.0f;
        g.drawFittedText (text, 0, (int) (sliderPos - k), width, (int) textHeight, juce::Justification::centred, 2);
    }
    else
    {
        const float k = sliderPos >= room ? 2.0f * textHeight : 0.0f;
        g.drawFittedText (text, (int) (sliderPos - k), y, (int) (2.0f * textHeight), height, juce::Justification::centred, 2);
    }
}

void SliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                          float startAngle, float endAngle, juce::Slider& slider)
{
    updateCache ((float) slider.getValue(), x, y, width, height);

    const float cx = (float) x + 0.5f * (float) width;
    const float cy = (float) y + 0.5f * (float) height;
    const float r = (float) std::min (height / 2, width / 2);
    const float dm = UIScaleMetrics::doubleMargin();
    const float sw = UIScaleMetrics::strokeWidth();

    if (trackPath.isEmpty())
    {
        const float angle = startAngle + proportion * (endAngle - startAngle);
        // Ring and dot are built with the gap and the dot at the bottom, then turned to the value.
        const float q = r - dm;
        // Arc angles run clockwise from 12 o'clock, so the ring leaves a 0.2 pi gap at the top.
        // The dot sits inside the ring at its lowest point (angle pi), and turning by angle - pi
        // carries it to the value's angle with the gap opposite.
        trackPath.addArc (cx - q, cy - q, 2.0f * q, 2.0f * q, -0.9f * pi, 0.9f * pi, true);
        const float d = 0.18f * q;
        trackPath.addEllipse (cx - d / 2.0f, cy + q - 2.0f * d, d, d);
        trackPath.applyTransform (juce::AffineTransform::rotation (angle - pi, cx, cy));

        if (! greyedOut && modulated)
        {
            // Built around angle 0, then turned by angle, so the arc starts at the value's angle
            // and runs delta * range: with a range of 1.5 pi, 0.5 against 0.7 gives 0.3 pi, just
            // outside the ring.
            const float delta = modulatedValue - proportion;
            const float m = r - 0.4f * dm;
            const float range = endAngle - startAngle;
            modulationPath.addArc (cx - m, cy - m, 2.0f * m, 2.0f * m, std::min (0.0f, delta) * range,
                                   std::max (0.0f, delta) * range, true);
            modulationPath.applyTransform (juce::AffineTransform::rotation (angle, cx, cy));
        }
    }

    if (! greyedOut && modulated)
    {
        g.setColour (accentColour.darker (1.0f));
        g.strokePath (modulationPath, juce::PathStrokeType (0.8f * dm));
    }

    g.setColour (greyedOut ? accentColour.withAlpha (greyedAlpha) : accentColour);
    g.strokePath (trackPath, juce::PathStrokeType (sw));

    g.setColour (greyedOut ? juce::Colours::white.withAlpha (greyedAlpha) : juce::Colours::white);
    auto font = getUIFont();
    // Capped at 40 % of the knob's height; the text fills the middle half of the width, centred on
    // the knob.
    font.setHeight (std::min (font.getHeight(), 0.4f * (float) height));
    const float fh = font.getHeight();

    if (drawIcon)
    {
        drawKnobIcon (g, (float) x, (float) y, (float) width, (float) height, slider);
        return;
    }
    g.setFont (font);
    g.drawFittedText (juce::String (getValueText (slider)), (int) (0.25f * (float) width), (int) (cy - fh / 2.0f),
                      (int) (0.5f * (float) width), (int) fh, juce::Justification::centred, 2);
}

void SliderLookAndFeel::drawKnobIcon (juce::Graphics& g, float x, float y, float width, float height, juce::Slider& slider)
{
    if (iconPath.isEmpty())
    {
        const float v = (float) slider.getValue();
        const int halfWidth = (int) width / 2;
        const int halfHeight = (int) height / 2;

        if (iconName == "doublefilter")
        {
            // lo is the rising and hi the falling edge of a flat-topped band: at v = 0.5 they sit
            // at 36 % and 64 % of the width. v = 1 moves lo to about 54 %, and v = 0 moves hi to
            // about 46 %.
            const float lo = 0.36f * width + std::max (v - 0.5f, 0.0f) * 0.28f * width * 1.3f;
            const float hi = 0.64f * width - (0.5f - std::min (v, 0.5f)) * 0.28f * width * 1.3f;
            const float m = 0.04f * width;
            iconPath.startNewSubPath (lo - m, 0.64f * height);
            iconPath.quadraticTo (lo, 0.36f * height, lo + m, 0.36f * height);
            iconPath.lineTo (hi - m, 0.36f * height);
            iconPath.quadraticTo (hi, 0.36f * height, hi + m, 0.64f * height);
        }
        else if (iconName == "shape")
        {
            // Both halves are measured from the centre; the jump at j = 0 draws the flat top.
            const float q = 1.0f / (1.0f + v / 20.0f);
            // q squeezes both halves of a raised-cosine bump and u pushes them apart. v = 0 gives
            // one bump a third of the width across; v = 20 gives q = 0.5, u = 0.25 and a flat
            // middle half.
            const float u = (1.0f - q) / 2.0f;
            const float cx = x + (float) halfWidth;
            const float base = y + 0.6f * height;
            for (int j = -20; j <= 20; ++j)
            {
                const float t = (float) j / 40.0f;
                const float px = cx + (width / 3.0f) * (j < 0 ? t * q - u : t * q + u);
                const float py = base - 0.125f * height * (1.0f + std::cos (2.0f * pi * t));
                if (j == -20)
                    iconPath.startNewSubPath (px, py);
                else
                    iconPath.lineTo (px, py);
            }
        }
        else if (iconName == "warmth")
        {
            // tanh (t s) / tanh (s) bends a line through the centre into an S ending at ±1; a
            // larger v bends it more, and the 0.01 keeps s off 0 when v is 0, where tanh (s) would
            // be 0.
            const float s = v / 20.0f + 0.01f;
            const float n = std::tanh (s);
            const float cx = x + (float) halfWidth;
            const float cy = y + (float) halfHeight;
            for (int j = -20; j <= 20; ++j)
            {
                const float t = (float) j / 20.0f;
                const float px = cx + 0.15f * width * t;
                const float py = cy - 0.15f * height * std::tanh (t * s) / n;
                if (j == -20)
                    iconPath.startNewSubPath (px, py);
                else
                    iconPath.lineTo (px, py);
            }
        }
        else if (juce::String (iconName).startsWith ("waveform"))
        {
            // With no names after the prefix the icon blends sine, triangle, saw and square. Names
            // after '|' choose the types in order, so waveform|sin|sqr|duty gives sine and square
            // with a duty sweep; unknown names are skipped.
            std::vector<int> types { 1, 2, 3, 4 };
            bool duty = false;
            juce::StringArray tokens;
            tokens.addTokens (juce::String (iconName), "|", "\"");
            if (tokens.size() >= 2)
            {
                types.clear();
                for (int i = 1; i < tokens.size(); ++i)
                {
                    const auto token = tokens[i].unquoted();
                    if (token == "cos")
                        types.push_back (0);
                    else if (token == "sin")
                        types.push_back (1);
                    else if (token == "tri")
                        types.push_back (2);
                    else if (token == "saw")
                        types.push_back (3);
                    else if (token == "sqr")
                        types.push_back (4);
                    else if (token == "duty")
                        duty = true;
                }
            }
            makeWaveformPath (width, height, slider, types, duty);
        }
    }

    g.strokePath (iconPath, juce::PathStrokeType (2.0f * UIScaleMetrics::strokeWidth()));
}

void SliderLookAndFeel::makeWaveformPath (float width, float height, juce::Slider& slider, const std::vector<int>& types,
                                          bool duty)
{
    // Without a type there is nothing to draw (every weight would be 0).
    if (! iconPath.isEmpty() || types.empty())
        return;

    // The curve spans 34 % to 66 % of the width; the amplitude is negative because y grows
    // downward, so positive shapes rise.
    const float x0 = 0.34f * width, x1 = 0.66f * width;
    const float amplitude = (0.34f - 0.66f) * height;
    const float mid = 0.5f * height;
    float h = (float) slider.getValue();
    float dutyPoint = 0.5f;
    const auto n = (float) types.size();

    if (duty)
    {
        // The first n / (n + 1) of the travel morphs through the types, the rest narrows the duty.
        const float l = n / (n + 1.0f);
        // With two types l is 2/3. At h = 0.9 the blend has reached the second type (0.9 / (2/3)
        // clamps to 1), and the duty point moves from 0.5 to about 0.255; at h = 1 it reaches
        // 0.15.
        const float o = std::max (std::min (h, 1.0f), l);
        dutyPoint = 0.5f - (o - l) / (1.0f - l) * 0.7f * 0.5f;
        h = std::max (std::min (h / l, 1.0f), 0.0f);
    }

    // A single type weighs 1 whatever the value: m is 0 and |h m - 0| is 0.
    float weights[5] = {};
    const float m = n - 1.0f;
    // Each type peaks at h = k / m and fades linearly towards its neighbours: four types at h =
    // 0.5 give the second and third 0.5 each. Codes outside 0 to 4 are skipped, and a repeated
    // code keeps its later weight.
    for (size_t k = 0; k < types.size(); ++k)
        if (types[k] >= 0 && types[k] < 5)
            weights[types[k]] = std::max (0.0f, 1.0f - std::abs (h * m - (float) k));

    for (int i = 0; i <= 40; ++i)
    {
        const float w = (float) i / 40.0f;
        const float px = x0 + (float) i * (x1 - x0) / 40.0f;
        const float cosine = mid + amplitude / 2.0f * std::cos (2.0f * pi * w);
        const float sine = mid + amplitude / 2.0f * std::sin (2.0f * pi * w);
        // The triangle and saw are shifted in phase so that, like the sine, they start and end on
        // the mid line; the square's end points are pinned there too.
        float f = w + 0.25f;
        if (f > 1.0f)
            f -= 1.0f;
        const float triangle = mid + amplitude / 2.0f * (4.0f * std::min (f, 1.0f - f) - 1.0f);
        float gs = w + 0.5f;
        if (gs > 1.0f)
            gs -= 1.0f;
        const float saw = mid + amplitude / 2.0f * (2.0f * gs - 1.0f);
        const float square = (i == 0 || i == 40) ? mid : mid + amplitude / 2.0f * (w > dutyPoint ? -1.0f : 1.0f);
        const float py = weights[0] * cosine + weights[1] * sine + weights[2] * triangle + weights[3] * saw
                         + weights[4] * square;
        if (i == 0)
            iconPath.startNewSubPath (px, py);
        else
            iconPath.lineTo (px, py);
    }
}
