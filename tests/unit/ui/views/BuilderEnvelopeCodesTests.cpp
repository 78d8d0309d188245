/*
 * Checks three ViewContainerBuilder codes. Code 24 makes an envelope editor, code 28 a simple
 * curve and code 20 a curve sequencer. The extras passed in decide their optional parts, and code
 * 20 throws std::out_of_range when it gets fewer than sixteen steps. The fixture's make helper
 * looks up the extras by parameter index, builds the container, then attaches, sizes and refreshes
 * it. It hands the caller ownership of a pointer of the expected type.
 */
#include "support/UiKitControlFixture.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/views/ViewContainerBuilder.h"
#include "ui/views/ADSRContainer.h"
#include "ui/views/CurveSequencerContainer.h"
#include "ui/views/SimpleCurveContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{
using namespace ParameterIds;

class ViewsBuilderEnvelopeCodes : public UiKitControlFixture
{
protected:
    // The builder's result for the code, bound and laid out as the editor does it.
    template <typename T>
    std::unique_ptr<T> make (unsigned code, int index, std::vector<int> extras)
    {
        // The extras are the kernel's host parameters by index, in the order given.
        std::vector<ParameterBase*> list;
        for (int i : extras)
            list.push_back (processor.kernel->getParameterList()->byIndex[(size_t) i]);
        std::unique_ptr<UIContainer> made (builder.createContainer (parameterAt (index), "Title", code, list, {}, {}));
        // An empty result lets the caller's ASSERT_NE report a null build.
        if (made == nullptr)
            return {};
        made->attach (tree);
        made->setBounds (0, 0, 200, 120);
        made->refresh();
        // Ownership moves to the typed pointer only if the cast succeeds. Otherwise made deletes
        // the container on return, and the caller gets null after the EXPECT_NE failure.
        auto* typed = dynamic_cast<T*> (made.get());
        EXPECT_NE (typed, nullptr);
        if (typed != nullptr)
            made.release();
        return std::unique_ptr<T> (typed);
    }

    // The builder gets the engine's display cells, which the containers it makes draw from.
    ViewContainerBuilder builder { engineCells() };
};
} // namespace

TEST_F (ViewsBuilderEnvelopeCodes, Code24MakesTheEnvelopeEditorWithOrWithoutItsShape)
{
    // Five sliders: the attack plus the four extras.
    auto amplitude = make<ADSRContainer> (24, AmpAttack, { AmpDecay, AmpSustain, AmpRelease, Velocity });
    ASSERT_NE (amplitude, nullptr);
    EXPECT_EQ (amplitude->sliders.size(), 5u);
    EXPECT_TRUE (amplitude->hasShape());

    auto lone = make<ADSRContainer> (24, AmpAttack, {});
    ASSERT_NE (lone, nullptr) << "no extras are required";
    EXPECT_EQ (lone->sliders.size(), 1u);
    EXPECT_FALSE (lone->hasShape());
}

TEST_F (ViewsBuilderEnvelopeCodes, Code28TakesTheDisplayAndModeFromTheExtras)
{
    // The first extra becomes the display parameter and the second the mode switch.
    auto slide = make<SimpleCurveContainer> (28, SlideCurve, { SlideFeedback, SlideMode });
    ASSERT_NE (slide, nullptr);
    EXPECT_EQ (slide->displayParameter, uiParameterAt (SlideFeedback));
    EXPECT_NE (slide->mode, nullptr);
    EXPECT_NE (slide->view->dotCell, nullptr);

    // With one extra there is a display parameter but no mode.
    auto wheel = make<SimpleCurveContainer> (28, ModWheelCurve, { ModWheelFeedback });
    ASSERT_NE (wheel, nullptr);
    EXPECT_EQ (wheel->mode, nullptr);

    auto bare = make<SimpleCurveContainer> (28, PressureCurve, {});
    ASSERT_NE (bare, nullptr);
    EXPECT_EQ (bare->displayParameter, nullptr);
    EXPECT_EQ (bare->view->dotCell, nullptr);

    auto notUI = make<SimpleCurveContainer> (28, PressureCurve, { PressureAmount1 });
    ASSERT_NE (notUI, nullptr);
    EXPECT_EQ (notUI->displayParameter, nullptr) << "a host parameter is no display parameter";
}

TEST_F (ViewsBuilderEnvelopeCodes, Code20NeedsSixteenStepsAndThrowsBeforeMakingAnythingWithFewer)
{
    std::vector<int> extras;
    // Steps 02 to 16 are fifteen extras; with the main parameter that makes the sixteen steps.
    for (int i = MotionSeqStep02; i <= MotionSeqStep16; ++i)
        extras.push_back (i);
    auto sequencer = make<CurveSequencerContainer> (20, MotionSeqStep01, extras);
    ASSERT_NE (sequencer, nullptr);
    EXPECT_EQ (sequencer->steps[15]->valueParameter, parameterAt (MotionSeqStep16));
    EXPECT_EQ (sequencer->gridHeightFraction, 1.0f);

    extras.pop_back();
    try
    {
        // One extra instead of fifteen; the builder throws before anything is returned.
        std::unique_ptr<UIContainer> made (builder.createContainer (parameterAt (MotionSeqStep01), "", 20,
                                                                    { parameterAt (MotionSeqStep02) }, {}, {}));
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ (e.what(), "invalid vector subscript");
    }
    // Fourteen extras after pop_back are still too few, so make throws before it attaches
    // anything.
    EXPECT_THROW (make<CurveSequencerContainer> (20, MotionSeqStep01, extras), std::out_of_range);
}
