/*
 * Tests of the envelope container over attack, decay, sustain, release and a fifth velocity
 * parameter. A fixture attaches it to the test tree with engine cells and counts repaints of its
 * shape. A host change is only stored by the listener and reaches the shape at the next refresh,
 * while a slider the user moves redraws the shape at once. The tests check both paths, the
 * right-click choice by column, the layout and titles, the outline's vertices, and the fallback to
 * plain sliders when fewer than four parameters are given.
 */
#include "support/UiKitControlFixture.h"
#include "support/ViewsPixels.h"
#include "ui/views/ADSRContainer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace ParameterIds;

// The outline's vertices in order (the closing segment adds none).
std::vector<juce::Point<float>> verticesOf (const juce::Path& path)
{
    // Only moves and lines add a point, so a closing element adds nothing to the list.
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);
    return points;
}

class ViewsEnvelope : public UiKitControlFixture
{
protected:
    ViewsEnvelope()
    {
        // The order the tests rely on is bounds, engine cells, attach to the tree, then one
        // refresh to take in the current values.
        envelope.setBounds (0, 0, 250, 200);
        envelope.displayCells = engineCells();
        envelope.attach (tree);
        envelope.refresh();
    }

    std::vector<ParameterBase*> extras (std::initializer_list<int> indices)
    {
        std::vector<ParameterBase*> list;
        for (int i : indices)
            list.push_back (parameterAt (i));
        return list;
    }

    // Members are built after the fixture base, so parameterAt and the extras helper can already
    // run here.
    ADSRContainer envelope { parameterAt (AmpAttack), extras ({ AmpDecay, AmpSustain, AmpRelease, Velocity }), "AMPLITUDE" };
    // Declared after the envelope, so the shape it watches already exists.
    uitest::RepaintCounter shapeRepaints { *envelope.shape };
};
} // namespace

// The tests of this fixture that start threads of their own, which ThreadSanitizer runs.
using ViewsEnvelopeThreads = ViewsEnvelope;

TEST_F (ViewsEnvelopeThreads, AutomationFromAnotherThreadRedrawsTheShapeAtTheNextTickInTheParametersOwnRange)
{
    shapeRepaints.take();
    // The write runs and joins on its own thread, so any listener it fires runs off the message
    // thread.
    std::thread ([this] { host ("AmpDecay").setValueNotifyingHost (0.37f); }).join();
    EXPECT_EQ (shapeRepaints.take(), 0) << "the listener only stores";
    EXPECT_NE (envelope.shape->decay, 0.37f);

    // This refresh is the tick that applies the stored value to the shape.
    envelope.refresh();
    EXPECT_GT (shapeRepaints.take(), 0);
    // The decay time runs over a cubic range: 0.37 of the slider is about 810 ms of 2..16000 ms,
    // which a linear reading would show at 0.05.
    EXPECT_NEAR (envelope.shape->decay, 0.37f, 0.001f);
    // Worked: 0.37 cubed is about 0.0507; times 15998, plus 2, that gives about 812 ms.
    EXPECT_NEAR (hostValue ("AmpDecay"), 2.0f + 15998.0f * 0.37f * 0.37f * 0.37f, 1.0f);

    // The slider attachment catches up on the message thread; the shape keeps the same reading.
    ASSERT_TRUE (uitest::pumpMessagesUntil ([this] { return std::abs (envelope.sliders[1]->slider.getValue() - hostValue ("AmpDecay")) < 0.01; }));
    EXPECT_NEAR (envelope.shape->decay, 0.37f, 0.001f);
}

TEST_F (ViewsEnvelope, TheEnvelopeSlidersMoveTheShapeAndTheVelocitySliderDoesNot)
{
    shapeRepaints.take();
    // The velocity slider moves its own parameter, but the shape gets no repaint from it.
    envelope.sliders[4]->slider.setValue (40.0, juce::sendNotificationSync);
    envelope.refresh();
    EXPECT_NEAR (hostValue ("Velocity"), 40.0f, 0.5f);
    EXPECT_EQ (shapeRepaints.take(), 0);

    auto& sustain = envelope.sliders[2]->slider;
    sustain.setValue (0.25, juce::sendNotificationSync);
    EXPECT_GT (shapeRepaints.take(), 0) << "a user's move redraws at once";
    EXPECT_NEAR (envelope.shape->sustain, 0.25f, 0.001f);
    EXPECT_NEAR (hostValue ("AmpSustain"), 0.25f, 0.001f);
}

TEST_F (ViewsEnvelope, RightClickOffersTheParameterOfTheColumnByItsId)
{
    ControlEditorRecorder recorder;
    envelope.delegate = &recorder;
    // Worked: 0.35 of 250 is 87.5; less the 1-pixel margin and divided by columns of 49.6, that is
    // column 1, the decay.
    envelope.mouseDown (uitest::mouseAt (envelope, { 0.35f * 250.0f, 100.0f }, true));
    envelope.mouseDown (uitest::mouseAt (envelope, { 249.0f, 100.0f }, true));
    // x = 250 is the width itself, past the last column, so it yields no call.
    envelope.mouseDown (uitest::mouseAt (envelope, { 250.0f, 100.0f }, true));
    envelope.mouseDown (uitest::mouseAt (envelope, { 10.0f, 100.0f }, false));
    ASSERT_EQ (recorder.calls.size(), 2u) << "nothing at or beyond the width, nothing for the left button";
    ASSERT_EQ (recorder.calls[0].size(), 1u);
    EXPECT_EQ (recorder.calls[0][0].name, "AmpDecay");
    EXPECT_EQ (recorder.calls[0][0].parameter, parameterAt (AmpDecay));
    EXPECT_EQ (recorder.calls[1][0].name, "Velocity");
}

TEST_F (ViewsEnvelope, LayoutInsetsOnlyTheVelocityColumnAndTitlesIt)
{
    // Side margin 1: content width 248, five columns of 49.6.
    EXPECT_EQ (envelope.sliders[1]->getBounds(), juce::Rectangle<int> (50, 2, 49, 196));
    EXPECT_EQ (envelope.sliders[4]->getX(), 203) << "inset by 0.075 of the whole width per column";
    EXPECT_EQ (envelope.sliders[4]->getRight(), 248);
    // The shape spans the first four columns, 198 of the 248 content pixels, and leaves the
    // velocity column free.
    EXPECT_EQ (envelope.shape->getBounds(), juce::Rectangle<int> (1, 3, 198, 195));
    EXPECT_EQ (envelope.sliders[4]->titleLabel.getText(), "VELOCITY");
    EXPECT_FALSE (envelope.sliders[0]->titleLabel.isVisible());

    // With only four parameters there is no fifth column, so the shape takes the full content
    // width.
    ADSRContainer four (parameterAt (AmpAttack), extras ({ AmpDecay, AmpSustain, AmpRelease }), "");
    four.setBounds (0, 0, 250, 200);
    EXPECT_EQ (four.shape->getWidth(), 248) << "four columns: the shape spans the content";

    // The title depends on which parameter comes fifth: Glide gets none, while a velocity level
    // gets the velocity title.
    ADSRContainer otherFifth (parameterAt (FilterAttack), extras ({ FilterDecay, FilterSustain, FilterRelease, Glide }), "");
    EXPECT_EQ (otherFifth.sliders[4]->titleLabel.getText(), "");
    ADSRContainer filter (parameterAt (FilterAttack), extras ({ FilterDecay, FilterSustain, FilterRelease, VelocityFilterLevel }), "");
    EXPECT_EQ (filter.sliders[4]->titleLabel.getText(), "VELOCITY");
}

TEST_F (ViewsEnvelope, ShapeCornersAtFullAndZeroValues)
{
    ADSRShape shape;
    shape.setSize (200, 100);
    // Worked: with every value at 1, attack, decay, sustain hold and release each take 50 of the
    // 200 pixels, and the peak reaches y = 0.
    shape.attack = shape.decay = shape.sustain = shape.release = 1.0f;
    const std::vector<juce::Point<float>> full { { 0, 100 }, { 50, 0 }, { 100, 0 }, { 150, 0 }, { 200, 100 } };
    EXPECT_EQ (verticesOf (shape.createOutline (200, 100)), full);
    auto image = uitest::snapshotOf (shape);
    EXPECT_EQ (image.getPixelAt (100, 50).getAlpha(), 0x33) << "the filled envelope";
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (100, 50), juce::Colour (0xffeee2df)));

    shape.attack = shape.decay = shape.sustain = shape.release = 0.0f;
    // Worked: with every value at 0, attack and decay collapse onto x = 0. The sustain hold still
    // spans a quarter, 50 pixels, along the bottom, and the release adds no width.
    const std::vector<juce::Point<float>> zero { { 0, 100 }, { 0, 0 }, { 0, 100 }, { 50, 100 }, { 50, 100 } };
    EXPECT_EQ (verticesOf (shape.createOutline (200, 100)), zero);
    image = uitest::snapshotOf (shape);
    EXPECT_EQ (image.getPixelAt (25, 50).getAlpha(), 0) << "nothing filled";
    EXPECT_GT (image.getPixelAt (0, 50).getAlpha(), 0) << "a stroke at the left edge";
}

TEST_F (ViewsEnvelope, FewerThanFourParametersGiveSlidersWithoutShape)
{
    // With only three parameters the shape stays hidden, yet each slider still writes its
    // parameter.
    ADSRContainer short3 (parameterAt (AmpAttack), extras ({ AmpDecay, AmpSustain }), "");
    short3.setBounds (0, 0, 150, 200);
    short3.displayCells = engineCells();
    short3.attach (tree);
    short3.refresh();
    EXPECT_FALSE (short3.hasShape());
    EXPECT_FALSE (short3.shape->isVisible());
    ASSERT_EQ (short3.sliders.size(), 3u);
    short3.sliders[2]->slider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_NEAR (hostValue ("AmpSustain"), 0.5f, 0.001f);
    // Worked: 150 less two 1-pixel margins leaves 148, about 49.3 per column, laid out 49 wide.
    EXPECT_EQ (short3.sliders[2]->getWidth(), 49);
    uitest::snapshotOf (short3);
}
