/*
 * Paints the kit's buttons: text buttons as round-ended pills with centred black text, and toggles
 * as a box that fills when on, or as centred text, a named icon, a power symbol or a record
 * symbol. The public flags and colours are read on every paint, so a container sets them and then
 * repaints. greyedOut dims the colours to greyedAlpha. drawToggleButton gets its area from
 * getToggleBox and its words from getToggleText, and both text paths draw through drawCentredText.
 */
#include "ButtonLookAndFeel.h"

#include "ToggleIcons.h"
#include "UIFont.h"
#include "UIScaleMetrics.h"

#include <algorithm>

namespace
{
const juce::Colour cream (0xffeee2df);
const juce::Colour recordRed (0xffff0000);

// Draws text in a band centred vertically, at least a tenth of the height tall, on up to two lines
// and squeezed to fit. Example: height 40 with a 14-pixel font gives a 14-pixel band starting at y
// 13.
void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& font, int width, int height)
{
    const float fh = std::max (font.getHeight(), 0.1f * (float) height);
    g.setFont (font);
    g.drawFittedText (text, 0, (int) ((float) height / 2.0f - fh / 2.0f), width, (int) fh, juce::Justification::centred, 2, 0.0f);
}
} // namespace

// The backgroundColour argument is not used. A pressed button turns white over any highlight, and
// the greying comes last, so it dims the pressed colour too; a corner radius of half the height
// makes the ends round.
void ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto c = shouldDrawButtonAsHighlighted ? accentColour.brighter (0.4f) : accentColour;
    if (shouldDrawButtonAsDown)
        c = juce::Colours::white;
    if (greyedOut)
        c = c.withAlpha (greyedAlpha);
    g.setColour (c);
    const auto height = (float) button.getHeight();
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), height, height / 2.0f);
}

juce::Font ButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    auto font = getUIFont();
    if (largeText)
        font.setHeight (0.9f * (float) buttonHeight);
    return font;
}

void ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (juce::Colours::black);
    drawCentredText (g, button.getButtonText(), getTextButtonFont (button, button.getHeight()), button.getWidth(),
                     button.getHeight());
}

juce::Rectangle<float> ButtonLookAndFeel::getToggleBox (float width, float height) const
{
    if (! squareBox && ! powerIcon && ! recordIcon)
        return { 0.0f, 0.0f, width, height };
    // Icons and squareBox take a square on the shorter side, shrunk to 60% for power and 50% for
    // record. Example: 100 by 40 with powerIcon gives a 24-pixel square at (38, 8).
    float side = std::min (width, height);
    if (powerIcon)
        side *= 0.6f;
    if (recordIcon)
        side *= 0.5f;
    return { (width - side) / 2.0f, (height - side) / 2.0f, side, side };
}

juce::String ButtonLookAndFeel::getToggleText (const juce::Button& button) const
{
    auto text = button.getButtonText();
    if (text.isEmpty())
        text = button.getToggleState() ? onText : offText;
    if (maxTextLength > 0 && text.length() > maxTextLength)
        text = text.substring (0, maxTextLength);
    return text;
}

void ButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const bool on = button.getToggleState();
    const float width = (float) button.getWidth();
    const float height = (float) button.getHeight();
    const float sw = UIScaleMetrics::strokeWidth();

    auto c = useCustomColours ? (on ? onColour : offColour) : accentColour;
    if (greyedOut)
        c = c.withAlpha (greyedAlpha);
    g.setColour (c);

    const auto box = getToggleBox (width, height);

    // Icon toggles get no box, fill or outline. A plain toggle is filled only when on; when off it
    // may get a faint top-to-bottom gradient and a half-stroke outline. The colour left set here
    // is the text colour.
    if (! powerIcon && ! recordIcon)
    {
        if (on)
        {
            g.fillRect (box);
            g.setColour (useCustomColours ? onTextColour : juce::Colours::black);
        }
        else
        {
            if (gradientFill)
            {
                g.setGradientFill (juce::ColourGradient (offColour.darker (1.5f).withAlpha (0.2f), 0.0f, 0.0f,
                                                         offColour.withAlpha (0.2f), 0.0f, height, false));
                g.fillRect (box);
            }
            if (drawOutline)
                g.drawRect (box, UIScaleMetrics::halfStrokeWidth());
            if (useCustomColours)
                g.setColour (offTextColour);
        }
    }

    // When off without custom colours, the text keeps the box colour; when on, it is black or
    // onTextColour.
    if (! drawIcon)
    {
        auto font = getUIFont();
        if (largeText)
            font.setHeight (0.6f * height);
        drawCentredText (g, getToggleText (button), font, button.getWidth(), button.getHeight());
        return;
    }

    juce::Path path;
    juce::PathStrokeType stroke (sw, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (greyedOut ? juce::Colours::white.withAlpha (greyedAlpha) : juce::Colours::white);

    if (powerIcon)
    {
        // The power symbol keeps its own dimming: it shows the on/off state, not the greying.
        g.setColour (on ? accentColour : accentColour.withAlpha (greyedAlpha));
        stroke = juce::PathStrokeType (1.5f * sw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        const auto centre = box.getCentre();
        path.startNewSubPath (centre);
        path.lineTo (centre.x, box.getY());
        // Angles start at twelve o'clock, so the arc leaves a gap at the top where the line from
        // the centre stands.
        path.addCentredArc (centre.x, centre.y, box.getWidth() / 2.0f, box.getHeight() / 2.0f, 0.0f,
                            0.2f * juce::MathConstants<float>::pi, 1.8f * juce::MathConstants<float>::pi, true);
    }
    else if (recordIcon)
    {
        g.setColour (cream);
        // A cream ring four strokes outside the box, around a red circle when off or a red rounded
        // square of 60% of the box when on.
        g.drawEllipse (box.expanded (4.0f * sw), 3.0f * sw);
        g.setColour (recordRed);
        if (on)
            g.fillRoundedRectangle (box.getX() + 0.2f * box.getWidth(), box.getY() + 0.2f * box.getHeight(),
                                    0.6f * box.getWidth(), 0.6f * box.getHeight(), 3.0f * sw);
        else
            g.fillEllipse (box);
    }
    else
    {
        ToggleIcon icon;
        // If the button text names no icon, nothing is filled and the empty path strokes nothing.
        if (makeToggleIcon (button.getButtonText(), box.getWidth(), box.getHeight(), sw, icon))
        {
            g.fillPath (icon.filled);
            path = icon.stroked;
        }
    }

    // The record branch leaves the path empty, so only the power symbol and named icons are
    // stroked here.
    g.strokePath (path, stroke);
}
