/*
 * Tests UIContainer, the base of the kit's controls: the right-press request it sends to a
 * UIContainerDelegate, its caption rules, its margins scaled by the current UI height, its title
 * row layout and greying, and the connector ticks it paints. PlainContainer is the smallest
 * subclass, with a child laid out below the title row so a press can land on a widget rather than
 * on the container itself. RecordingDelegate keeps each list of ControlEditorItems it is offered.
 * The test that clicks through the native peer is skipped without a display; the others call
 * mouseDown directly or paint into snapshots, and each sets the UI scale through
 * ScopedUIScaleMetrics first.
 */
#include "processor/ParameterIds.h"
#include "processor/QuillmoorProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/kit/UIContainer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The smallest container: the base with a child widget that takes presses.
class PlainContainer : public UIContainer
{
public:
    // The child gives presses a widget to land on other than the container.
    PlainContainer (ParameterBase* p, std::string n) : UIContainer (p, std::move (n)) { addAndMakeVisible (child); }
    void attach (juce::AudioProcessorValueTreeState&) override {}
    void resized() override
    {
        // The base resized lays out the title row and computes labelRowHeight, and the child's top
        // trim reads that height, so the base call must come first.
        UIContainer::resized();
        // The child starts 10 pixels below the title row and is inset 10 on every side, so (100,
        // 100) lands on the child and (3, 3) on the container.
        child.setBounds (getLocalBounds().withTrimmedTop ((int) labelRowHeight + 10).reduced (10));
    }
    juce::Component child;
};

struct RecordingDelegate : UIContainerDelegate
{
    // Each call is one request, so the size of calls counts requests and each entry holds that
    // request's items.
    void showControlEditor (std::vector<ControlEditorItem> items) override { calls.push_back (std::move (items)); }
    std::vector<std::vector<ControlEditorItem>> calls;
};

Parameter* parameterAt (QuillmoorProcessor& processor, int index)
{
    // Looks up by parameter id in the kernel's list, the same object the containers are built
    // with.
    return processor.kernel->getParameterList()->getParameter (index);
}

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}
} // namespace

TEST (UiKitContainer, RightPressThroughThePeerSendsExactlyOneRequest)
{
    if (! uitest::displayAvailable())
        GTEST_SKIP() << "needs a display";
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    RecordingDelegate delegate;
    PlainContainer container (parameterAt (processor, ParameterIds::FilterCutoff), "");
    container.setBounds (0, 0, 200, 160);
    // Style 0 gives the container a native window of its own, so clickThroughPeer can deliver real
    // mouse events; the pumping lets the window appear.
    container.addToDesktop (0);
    container.setVisible (true);
    uitest::pumpMessagesFor (200);

    struct Case
    {
        const char* what;
        UIContainerDelegate* delegate;
        bool right;
        juce::Point<float> at;
        size_t expectedCalls;
    };
    // The second case lands on the child, so the container must learn of that press through the
    // child; a left press, or a right press with no delegate, must send nothing.
    const Case cases[] = {
        { "right press on the container itself", &delegate, true, { 3.0f, 3.0f }, 1 },
        { "right press on a child widget", &delegate, true, { 100.0f, 100.0f }, 1 },
        { "left press", &delegate, false, { 3.0f, 3.0f }, 0 },
        { "no delegate", nullptr, true, { 3.0f, 3.0f }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared before every case, so each count covers one click only.
        delegate.calls.clear();
        container.delegate = c.delegate;
        uitest::clickThroughPeer (container, c.at, c.right);
        uitest::pumpMessagesFor (30);
        ASSERT_EQ (delegate.calls.size(), c.expectedCalls);
        if (c.expectedCalls == 1)
        {
            ASSERT_EQ (delegate.calls[0].size(), 1u);
            // With an empty title, the name comes from the parameter id in capitals: FilterCutoff
            // gives "FILTER CUTOFF".
            EXPECT_EQ (delegate.calls[0][0].name, "FILTER CUTOFF");
            EXPECT_EQ (delegate.calls[0][0].parameter, parameterAt (processor, ParameterIds::FilterCutoff));
            EXPECT_FALSE (delegate.calls[0][0].hasDisplayMapping);
        }
    }
    container.removeFromDesktop();
}

TEST (UiKitContainer, RightPressCaptionAndParameterRules)
{
    uitest::ScopedUIScaleMetrics metrics;
    QuillmoorProcessor processor;
    RecordingDelegate delegate;
    // Builds a right-button event and calls mouseDown directly, so this test needs neither a
    // display nor a peer.
    auto rightPress = [] (juce::Component& c) {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent e (source, {}, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), {},
                                  juce::Time::getCurrentTime(), 1, false);
        c.mouseDown (e);
    };

    PlainContainer named (parameterAt (processor, ParameterIds::FilterCutoff), "Cut-off");
    named.delegate = &delegate;
    rightPress (named);
    ASSERT_EQ (delegate.calls.size(), 1u);
    // The title "Cut-off" is upper-cased and used in place of the id-based name.
    EXPECT_EQ (delegate.calls[0][0].name, "CUT-OFF") << "the title wins over the id";

    // A UI-only entry is offered without a parameter; no parameter at all offers nothing.
    auto* uiOnly = processor.kernel->getParameterList()->byIndex[(size_t) ParameterIds::Lfo1Meter];
    // The entry exists in byIndex but is a ParameterBase rather than a Parameter, which makes it
    // UI-only here.
    ASSERT_EQ (dynamic_cast<Parameter*> (uiOnly), nullptr);
    PlainContainer meter (uiOnly, "");
    meter.delegate = &delegate;
    rightPress (meter);
    ASSERT_EQ (delegate.calls.size(), 2u);
    // Offered with a null parameter and a name made from its id in the same way as for real
    // parameters.
    EXPECT_EQ (delegate.calls[1][0].parameter, nullptr);
    EXPECT_EQ (delegate.calls[1][0].name, juce::String (makeDisplayName (uiOnly->id)));

    PlainContainer unbound (nullptr, "X");
    unbound.delegate = &delegate;
    rightPress (unbound);
    // A container without a parameter sends no request, so the count stays at 2.
    EXPECT_EQ (delegate.calls.size(), 2u);
}

TEST (UiKitContainer, MarginsTitleRowAndGreying)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    PlainContainer container (nullptr, "level");
    // The constructor upper-cases the name for both the field and the label.
    EXPECT_EQ (container.name, "LEVEL");
    EXPECT_EQ (container.titleLabel.getText(), "LEVEL");
    container.setBounds (0, 0, 100, 200);

    // At height 590 this is 250/360 × 2.2 × 590/360 ≈ 2.50; the bottom margin is twice that, ≈
    // 5.01.
    const float side = 250.0f / 360.0f * 2.2f * 590.0f / 360.0f;
    EXPECT_NEAR (container.getLeftMargin(), side, 1.0e-4f);
    EXPECT_NEAR (container.getBottomMargin(), 2.0f * side, 1.0e-4f);
    // Only the left and bottom margins can be switched off this way; the right margin still uses
    // the scaled value.
    container.marginLeft = false;
    container.marginBottom = false;
    EXPECT_EQ (container.getLeftMargin(), 0.0f);
    EXPECT_EQ (container.getBottomMargin(), 0.0f);
    EXPECT_NEAR (container.getRightMargin(), side, 1.0e-4f);

    // Tiny editors keep one pixel at the sides and two above and below.
    UIScaleMetrics::currentHeight = 50.0f;
    // At height 50 the scaled value would be about 0.21, so the floor of one pixel applies, and
    // two for the top.
    EXPECT_FLOAT_EQ (container.getRightMargin(), 1.0f);
    EXPECT_FLOAT_EQ (container.getTopMargin(), 2.0f);
    // Restored so the layout checks below use the 590 scale again.
    UIScaleMetrics::currentHeight = 590.0f;

    // resized recomputes the title row: about 27.31 pixels high, the full width of the container,
    // with a font of 0.8 of that height.
    container.resized();
    EXPECT_NEAR (container.labelRowHeight, 1.2f * 22.76f, 0.02f);
    EXPECT_EQ (container.titleLabel.getBounds(), juce::Rectangle<int> (0, 0, 100, (int) container.labelRowHeight));
    EXPECT_NEAR (container.titleLabel.getFont().getHeight(), 0.8f * container.labelRowHeight, 0.01f);
    EXPECT_EQ (container.titleLabel.getFont().getTypefaceName(), "Oswald");

    container.setTitle ("Drive amount");
    // setTitle upper-cases just as the constructor does.
    EXPECT_EQ (container.titleLabel.getText(), "DRIVE AMOUNT");

    // Greying changes only the title colour, and ungreying brings back opaque white.
    container.setGreyedOut (true);
    EXPECT_EQ (container.titleLabel.findColour (juce::Label::textColourId).getARGB(), 0x66ffffffu);
    container.setGreyedOut (false);
    EXPECT_EQ (container.titleLabel.findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);

    // A removed title row stays removed through later resizes.
    container.showLabel = false;
    // All three are set together; the resize to 120 × 220 that follows must not bring the row
    // back.
    container.labelRowHeight = 0.0f;
    container.titleLabel.setVisible (false);
    container.setBounds (0, 0, 120, 220);
    EXPECT_EQ (container.getLabelHeight(), 0.0f);
    EXPECT_EQ (container.labelRowHeight, 0.0f);
}

TEST (UiKitContainer, ConnectorTicksSitMidwayBelowTheTitle)
{
    uitest::ScopedUIScaleMetrics metrics (590.0f, 590.0f);
    PlainContainer container (nullptr, "");
    // With the child removed, the snapshot pixels come only from the container's own painting.
    container.removeChildComponent (&container.child);
    container.setBounds (0, 0, 60, 120);
    container.setAccentColour (juce::Colour (0xffff0000));

    // The tick sits midway in the area below the title; for a title 27 high, 27 + 93 / 2 gives row
    // 73.
    auto tickRow = [&] { return (int) (container.getLabelHeight() + (120.0f - container.getLabelHeight()) / 2.0f); };
    const auto none = uitest::snapshotOf (container);
    EXPECT_EQ (pixel (none, 1, tickRow()).getAlpha(), 0) << "no flags, no ticks";

    // The pair is left then right; the left tick is drawn in the accent colour at x = 1, x = 58
    // stays clear, and ten rows higher is clear, so the tick is short.
    container.connectors = { true, false };
    const auto left = uitest::snapshotOf (container);
    EXPECT_EQ (pixel (left, 1, tickRow()).getARGB(), 0xffff0000u);
    EXPECT_EQ (pixel (left, 58, tickRow()).getAlpha(), 0);
    EXPECT_EQ (pixel (left, 1, tickRow() - 10).getAlpha(), 0);

    container.connectors = { false, true };
    const auto right = uitest::snapshotOf (container);
    EXPECT_EQ (pixel (right, 58, tickRow()).getARGB(), 0xffff0000u);
    EXPECT_EQ (pixel (right, 1, tickRow()).getAlpha(), 0);
}
