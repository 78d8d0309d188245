/*
 * Checks the kit's look-and-feel classes by drawing stock juce buttons and sliders through them
 * into snapshots and reading single pixels. The cases cover how a slider picks its value text,
 * toggle texts and box sizes, toggle fills, outlines and greying, the power and record symbols,
 * linear slider fills with a modulation bar, the knob ring's gap, and the preset button, wheel and
 * arrow drawings. Drawn ties a look-and-feel to a component for the component's lifetime.
 * colourNear compares colours channel by channel with a small tolerance because the snapshots are
 * premultiplied.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/kit/ButtonLookAndFeel.h"
#include "ui/kit/CustomArrowButton.h"
#include "ui/kit/PresetButtonLookAndFeel.h"
#include "ui/kit/SliderLookAndFeel.h"
#include "ui/kit/WheelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// The colour the tests expect from the button, slider and wheel look-and-feels when no colours are
// set; greyed or dimmed parts are expected in it at alpha 0x66.
const juce::Colour accent (0xff00b8f8);

// Detaches the component before its look-and-feel goes, as the kit's containers do.
template <typename ComponentType>
struct Drawn
{
    // The look-and-feel is only referenced, so it must be declared before the Drawn that uses it
    // so that it outlives it.
    explicit Drawn (juce::LookAndFeel& lookAndFeel) { component.setLookAndFeel (&lookAndFeel); }
    // juce asserts when a look-and-feel is destroyed while a component still uses it, so the
    // component lets go of it first.
    ~Drawn() { component.setLookAndFeel (nullptr); }
    ComponentType component;
};

juce::Image draw (juce::Component& c)
{
    return uitest::snapshotOf (c);
}

// The colour at a pixel, compared as ARGB with a little room for the alpha rounding of a
// premultiplied snapshot.
::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    // Each ARGB channel may differ by at most the tolerance; the default of 2 covers alpha
    // rounding, and wider tolerances are passed for outline and track pixels.
    auto near = [&] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    // A failure prints both colours with their alpha, so the message shows which channel differs.
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}
} // namespace

TEST (UiKitLookAndFeel, ValueTextPrecedence)
{
    QuillmoorProcessor processor;
    // The cutoff parameter comes from a real processor, so getText formats the value with that
    // parameter's own conversion.
    auto* cutoff = processor.kernel->getParameterList()->getParameter (ParameterIds::FilterCutoff);
    juce::Slider slider;
    slider.setRange (0.0, 20000.0);
    // Value 2 truncates to option index 2, so of { a, b, c } the text is c, and of { a, b } there
    // is none.
    slider.setValue (2.0, juce::dontSendNotification);

    struct Case
    {
        const char* what;
        const char* fixedText;
        std::vector<std::string> valueTexts;
        Parameter* parameter;
        std::string expected;
    };
    // The cases follow the order of precedence: fixed text, then the option at the truncated
    // value, then the parameter's text, else empty; an out-of-range option gives empty when no
    // parameter is set.
    const Case cases[] = {
        { "fixed text wins over everything", "AUTO", { "a", "b", "c" }, cutoff, "AUTO" },
        { "option at the truncated value", "", { "a", "b", "c" }, cutoff, "c" },
        { "the parameter's text", "", {}, cutoff, cutoff->getText (2.0f) },
        { "neither texts nor parameter", "", {}, nullptr, "" },
        { "value beyond the options", "", { "a", "b" }, nullptr, "" },
    };
    for (const auto& c : cases)
    {
        SliderLookAndFeel lookAndFeel;
        lookAndFeel.fixedText = c.fixedText;
        lookAndFeel.valueTexts = c.valueTexts;
        lookAndFeel.valueTextParameter = c.parameter;
        EXPECT_EQ (lookAndFeel.getValueText (slider), c.expected) << c.what;
    }
    // 2.9 truncates to 2 rather than rounding to 3, so the third option is still chosen.
    slider.setValue (2.9, juce::dontSendNotification);
    SliderLookAndFeel options;
    options.valueTexts = { "a", "b", "c" };
    EXPECT_EQ (options.getValueText (slider), "c");
}

TEST (UiKitLookAndFeel, ToggleTextsAndBoxes)
{
    ButtonLookAndFeel lookAndFeel;
    juce::ToggleButton button;
    button.setToggleState (true, juce::dontSendNotification);
    // With no button text, the toggle shows ON or OFF for its state.
    EXPECT_EQ (lookAndFeel.getToggleText (button), "ON");
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (lookAndFeel.getToggleText (button), "OFF");
    // Limits of -1 and 0 leave the text whole, and a limit of 3 equals its length.
    for (int limit : { -1, 0, 3 })
    {
        lookAndFeel.maxTextLength = limit;
        EXPECT_EQ (lookAndFeel.getToggleText (button), "OFF") << limit;
    }
    lookAndFeel.maxTextLength = 2;
    EXPECT_EQ (lookAndFeel.getToggleText (button), "OF");
    // A button text replaces ON and OFF and is cut to the same limit.
    button.setButtonText ("SYNC");
    EXPECT_EQ (lookAndFeel.getToggleText (button), "SY");

    struct Case
    {
        bool square, power, record;
        juce::Rectangle<float> box;
    };
    // On an 80 x 40 toggle a square box is 40 x 40 at x 20. A power box is 0.6 of the height, 24,
    // centred at (28, 8), and a record box is 0.5 of it, 20, at (30, 10). With both flags the
    // factors multiply: 0.6 x 0.5 x 40 = 12 at (34, 14).
    const Case cases[] = {
        { false, false, false, { 0.0f, 0.0f, 80.0f, 40.0f } },
        { true, false, false, { 20.0f, 0.0f, 40.0f, 40.0f } },
        { false, true, false, { 28.0f, 8.0f, 24.0f, 24.0f } },
        { false, false, true, { 30.0f, 10.0f, 20.0f, 20.0f } },
        { false, true, true, { 34.0f, 14.0f, 12.0f, 12.0f } },
    };
    for (const auto& c : cases)
    {
        lookAndFeel.squareBox = c.square;
        lookAndFeel.powerIcon = c.power;
        lookAndFeel.recordIcon = c.record;
        const auto box = lookAndFeel.getToggleBox (80.0f, 40.0f);
        EXPECT_NEAR (box.getX(), c.box.getX(), 1.0e-4f);
        EXPECT_NEAR (box.getY(), c.box.getY(), 1.0e-4f);
        EXPECT_NEAR (box.getWidth(), c.box.getWidth(), 1.0e-4f);
        EXPECT_NEAR (box.getHeight(), c.box.getHeight(), 1.0e-4f);
    }
}

TEST (UiKitLookAndFeel, ToggleFillsOutlinesAndGreying)
{
    uitest::ScopedUIScaleMetrics metrics;
    UIScaleMetrics::strokeUnit = 4.0f; // a two-pixel outline
    ButtonLookAndFeel lookAndFeel;
    Drawn<juce::ToggleButton> toggle (lookAndFeel);
    auto& button = toggle.component;
    button.setBounds (0, 0, 80, 40);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (colourNear (draw (button).getPixelAt (3, 3), accent)) << "on: the box is filled";
    lookAndFeel.greyedOut = true;
    // Greying keeps the accent's colour and only lowers its alpha to 0x66.
    EXPECT_TRUE (colourNear (draw (button).getPixelAt (3, 3), accent.withAlpha ((juce::uint8) 0x66)));

    button.setToggleState (false, juce::dontSendNotification);
    const auto off = draw (button);
    // With the toggle off only the outline is drawn along the left edge, at x 0 and 1, and greying
    // applies to it too.
    EXPECT_TRUE (colourNear (off.getPixelAt (0, 20), accent.withAlpha ((juce::uint8) 0x66))) << "greyed outline";
    EXPECT_EQ (off.getPixelAt (4, 4).getAlpha(), 0) << "off: no fill";
    lookAndFeel.greyedOut = false;
    EXPECT_TRUE (colourNear (draw (button).getPixelAt (1, 20), accent));
    lookAndFeel.drawOutline = false;
    EXPECT_EQ (draw (button).getPixelAt (1, 20).getAlpha(), 0);

    // A square box leaves the sides empty.
    lookAndFeel.squareBox = true;
    button.setToggleState (true, juce::dontSendNotification);
    // The 40 x 40 square sits at x 20 to 59 in the 80-wide toggle, so x 10 is empty and x 22 is
    // filled.
    const auto square = draw (button);
    EXPECT_EQ (square.getPixelAt (10, 3).getAlpha(), 0);
    EXPECT_TRUE (colourNear (square.getPixelAt (22, 3), accent));

    // The page selector's style: own colours, no outline, a faint gradient while off.
    ButtonLookAndFeel page;
    // With useCustomColours set, the on state is expected to fill with onColour instead of the
    // accent.
    page.useCustomColours = true;
    page.onColour = juce::Colour (0xffeee2df);
    page.offColour = accent;
    page.drawOutline = false;
    page.gradientFill = true;
    Drawn<juce::ToggleButton> pageToggle (page);
    pageToggle.component.setBounds (0, 0, 80, 40);
    pageToggle.component.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (colourNear (draw (pageToggle.component).getPixelAt (3, 3), juce::Colour (0xffeee2df)));
    pageToggle.component.setToggleState (false, juce::dontSendNotification);
    // While off, the gradient fill is expected to leave alpha 0x33 on the bottom row.
    EXPECT_EQ (draw (pageToggle.component).getPixelAt (3, 39).getAlpha(), 0x33);
}

TEST (UiKitLookAndFeel, PowerAndRecordSymbols)
{
    uitest::ScopedUIScaleMetrics metrics;
    UIScaleMetrics::strokeUnit = 4.0f;
    ButtonLookAndFeel lookAndFeel;
    lookAndFeel.drawIcon = true;
    Drawn<juce::ToggleButton> toggle (lookAndFeel);
    auto& button = toggle.component;
    button.setBounds (0, 0, 100, 100);

    // Power: box 60 x 60 about the centre, a stem from the centre up to the top edge.
    lookAndFeel.powerIcon = true;
    lookAndFeel.greyedOut = true;
    // When off, the power symbol is dimmed to alpha 0x66 whether or not greyedOut is set; pixel
    // (50, 35) lies on the stem between the centre and the box top at y 20.
    EXPECT_TRUE (colourNear (draw (button).getPixelAt (50, 35), accent.withAlpha ((juce::uint8) 0x66)))
        << "off: dimmed, greyed or not";
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (colourNear (draw (button).getPixelAt (50, 35), accent)) << "on: full accent even when greyed";

    // Record: box 50 x 50; a cream ring 4 stroke widths outside it, a red disc that becomes a
    // rounded square while recording.
    lookAndFeel.powerIcon = false;
    lookAndFeel.recordIcon = true;
    button.setToggleState (false, juce::dontSendNotification);
    auto off = draw (button);
    // The record box runs from 25 to 75: x 9 falls on the ring outside it, and (27, 27) is inside
    // the box corner but outside the round disc.
    EXPECT_TRUE (colourNear (off.getPixelAt (9, 50), juce::Colour (0xffeee2df)));
    EXPECT_TRUE (colourNear (off.getPixelAt (50, 50), juce::Colour (0xffff0000)));
    EXPECT_EQ (off.getPixelAt (27, 27).getAlpha(), 0) << "outside the disc";
    button.setToggleState (true, juce::dontSendNotification);
    auto on = draw (button);
    // The stop square is 0.6 x 50 = 30 wide, from x 35 to 65, so x 30 lies outside it.
    EXPECT_EQ (on.getPixelAt (30, 50).getAlpha(), 0) << "the stop square is 0.6 of the box";
    EXPECT_TRUE (colourNear (on.getPixelAt (50, 50), juce::Colour (0xffff0000)));
}

TEST (UiKitLookAndFeel, LinearSliderFillModulationBarAndGreying)
{
    uitest::ScopedUIScaleMetrics metrics;
    SliderLookAndFeel lookAndFeel;
    Drawn<juce::Slider> drawn (lookAndFeel);
    auto& slider = drawn.component;
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setBounds (0, 0, 100, 200);

    slider.setValue (1.0, juce::dontSendNotification);
    EXPECT_TRUE (colourNear (draw (slider).getPixelAt (50, 60), accent)) << "full accent above the gradient's start";
    lookAndFeel.greyedOut = true;
    EXPECT_TRUE (colourNear (draw (slider).getPixelAt (50, 60), accent.withAlpha ((juce::uint8) 0x66)));

    // At its minimum the slider has no fill; the engine's value shows as a bar a tenth as wide.
    lookAndFeel.greyedOut = false;
    slider.setValue (0.0, juce::dontSendNotification);
    // The modulation bar is a tenth of the 100-pixel width and is drawn in the accent darkened by
    // 1, so x 50 falls on it and x 30 does not.
    lookAndFeel.modulated = true;
    lookAndFeel.modulatedValue = 1.0f;
    lookAndFeel.clearPaths();
    const auto modulated = draw (slider);
    EXPECT_TRUE (colourNear (modulated.getPixelAt (50, 60), accent.darker (1.0f)));
    EXPECT_EQ (modulated.getPixelAt (30, 60).getAlpha(), 0);

    lookAndFeel.greyedOut = true;
    EXPECT_EQ (draw (slider).getPixelAt (50, 60).getAlpha(), 0) << "no modulation while greyed";
}

TEST (UiKitLookAndFeel, KnobRingGapPointsAtTheValue)
{
    uitest::ScopedUIScaleMetrics metrics;
    UIScaleMetrics::strokeUnit = 6.0f;
    SliderLookAndFeel lookAndFeel;
    Drawn<juce::Slider> drawn (lookAndFeel);
    auto& slider = drawn.component;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setBounds (0, 0, 100, 100);

    // Ring radius 50 - 2 = 48 about (50, 50); at the middle of the travel the value points up.
    slider.setValue (0.5, juce::dontSendNotification);
    auto image = draw (slider);
    // The ring is drawn at radius 48, so (50, 98), (2, 50) and (50, 2) are its bottom, left and
    // top points; only the top, where the value points at mid travel, is left open.
    EXPECT_TRUE (colourNear (image.getPixelAt (50, 98), accent)) << "bottom of the ring";
    EXPECT_TRUE (colourNear (image.getPixelAt (2, 50), accent)) << "left of the ring";
    EXPECT_EQ (image.getPixelAt (50, 2).getAlpha(), 0) << "the gap at the top";

    lookAndFeel.greyedOut = true;
    lookAndFeel.clearPaths();
    // Once greyed, the whole ring is expected at alpha 0x66.
    EXPECT_TRUE (colourNear (draw (slider).getPixelAt (50, 98), accent.withAlpha ((juce::uint8) 0x66)));
}

TEST (UiKitLookAndFeel, PresetButtonsWheelAndArrow)
{
    uitest::ScopedUIScaleMetrics metrics;

    PresetButtonLookAndFeel preset;
    Drawn<juce::TextButton> text (preset);
    text.component.setBounds (0, 0, 100, 40);
    text.component.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff202020));
    text.component.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff00ff00));
    auto image = draw (text.component);
    // The preset button fills with the component's buttonColourId and outlines its top edge in
    // textColourOnId; the outline pixel is compared with a wider tolerance of 8.
    EXPECT_TRUE (colourNear (image.getPixelAt (20, 5), juce::Colour (0xff202020)));
    EXPECT_TRUE (colourNear (image.getPixelAt (50, 0), juce::Colour (0xff00ff00), 8)) << "outline";
    text.component.setEnabled (false);
    // When disabled, the outline colour is expected darker by 0.4.
    EXPECT_TRUE (colourNear (draw (text.component).getPixelAt (50, 0), juce::Colour (0xff00ff00).darker (0.4f), 8));

    Drawn<juce::ToggleButton> toggle (preset);
    toggle.component.setBounds (0, 0, 100, 40);
    toggle.component.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff336699));
    // As a toggle that is on, it fills with buttonOnColourId, inset two pixels, so column 0 stays
    // empty.
    toggle.component.setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
    toggle.component.setToggleState (true, juce::dontSendNotification);
    image = draw (toggle.component);
    EXPECT_TRUE (colourNear (image.getPixelAt (20, 4), juce::Colour (0xff336699)));
    EXPECT_EQ (image.getPixelAt (0, 20).getAlpha(), 0) << "inset by two pixels";
    juce::Label label;
    label.setBounds (0, 0, 100, 20);
    // A 20-pixel label gets a 16-pixel font, and a 40-pixel button gets a 28-pixel font.
    EXPECT_FLOAT_EQ (preset.getLabelFont (label).getHeight(), 16.0f);
    EXPECT_EQ (preset.getLabelFont (label).getTypefaceName(), "Oswald");
    EXPECT_FLOAT_EQ (preset.getTextButtonFont (text.component, 40).getHeight(), 28.0f);

    WheelLookAndFeel wheelLook;
    Drawn<juce::Slider> wheel (wheelLook);
    wheel.component.setSliderStyle (juce::Slider::LinearVertical);
    wheel.component.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    wheel.component.setRange (0.0, 1.0);
    wheel.component.setBounds (0, 0, 30, 100);
    // At value 1 the thumb sits at the top of the 100-pixel track. Row 10 is thumb, in the accent
    // darkened by 0.1, and row 60 is track, in the accent at alpha 0.2.
    wheel.component.setValue (1.0, juce::dontSendNotification);
    image = draw (wheel.component);
    EXPECT_TRUE (colourNear (image.getPixelAt (15, 10), accent.darker (0.1f))) << "thumb at the top";
    EXPECT_TRUE (colourNear (image.getPixelAt (15, 60), accent.withAlpha (0.2f), 4)) << "track";

    // The button is 30 wide, and its arrow is expected on row 15 from x 5 to a tip at x 25.
    CustomArrowButton arrow ("next", 0.0f, juce::Colour (0xffff8800));
    arrow.setBounds (0, 0, 30, 30);
    image = draw (arrow);
    EXPECT_TRUE (colourNear (image.getPixelAt (5, 15), juce::Colour (0xffff8800))) << "starts 5 pixels in";
    EXPECT_TRUE (colourNear (image.getPixelAt (20, 15), juce::Colour (0xffff8800))) << "tip at x = 25";
    EXPECT_FALSE (colourNear (image.getPixelAt (26, 15), juce::Colour (0xffff8800)));
    // When pressed, the arrow shifts one pixel right, so x 5 is empty and x 6 is drawn.
    arrow.setState (juce::Button::buttonDown);
    image = draw (arrow);
    EXPECT_FALSE (colourNear (image.getPixelAt (5, 15), juce::Colour (0xffff8800))) << "one pixel right while pressed";
    EXPECT_TRUE (colourNear (image.getPixelAt (6, 15), juce::Colour (0xffff8800)));
}
