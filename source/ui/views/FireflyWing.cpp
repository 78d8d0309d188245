/*
 * Draws one firefly wing by building a fixed outline in a 1000 x 1000 design square, scaling it to
 * the component, shifting it right by 1.5 % of the width and mirroring the even wings. It then
 * fills the outline with a colour darkened by the fold. The outline and colour helpers are static
 * and keep no state, so paint depends only on index and on fold, which the owner sets from
 * outside.
 */
#include "FireflyWing.h"

#include <cmath>

FireflyWing::FireflyWing (int wingIndex) : index (wingIndex)
{
    // Clicks fall through to whatever lies under the wing, so neither the wing nor any child of it
    // takes mouse events.
    setInterceptsMouseClicks (false, false);
}

juce::Path FireflyWing::makeUpperWing()
{
    juce::Path p;
    p.startNewSubPath (0.0f, 400.0f);
    p.cubicTo (60.0f, 340.0f, 150.0f, 290.0f, 260.0f, 250.0f);
    p.cubicTo (380.0f, 210.0f, 500.0f, 200.0f, 620.0f, 200.0f);
    p.cubicTo (760.0f, 200.0f, 880.0f, 215.0f, 925.0f, 250.0f);
    p.cubicTo (940.0f, 265.0f, 935.0f, 300.0f, 910.0f, 330.0f);
    p.cubicTo (870.0f, 380.0f, 780.0f, 420.0f, 680.0f, 455.0f);
    p.cubicTo (560.0f, 500.0f, 440.0f, 535.0f, 320.0f, 540.0f);
    p.cubicTo (200.0f, 540.0f, 90.0f, 480.0f, 40.0f, 450.0f);
    p.cubicTo (20.0f, 440.0f, 5.0f, 435.0f, 0.0f, 430.0f);
    p.closeSubPath();
    return p;
}

juce::Path FireflyWing::makeLowerWing()
{
    juce::Path p;
    p.startNewSubPath (10.0f, 547.0f);
    p.lineTo (60.0f, 530.0f);
    p.cubicTo (200.0f, 520.0f, 380.0f, 525.0f, 520.0f, 560.0f);
    p.cubicTo (650.0f, 590.0f, 760.0f, 640.0f, 790.0f, 700.0f);
    p.cubicTo (800.0f, 740.0f, 770.0f, 785.0f, 690.0f, 790.0f);
    p.cubicTo (580.0f, 790.0f, 450.0f, 760.0f, 340.0f, 720.0f);
    p.cubicTo (240.0f, 690.0f, 150.0f, 670.0f, 90.0f, 660.0f);
    p.lineTo (30.0f, 652.0f);
    p.cubicTo (15.0f, 648.0f, 5.0f, 638.0f, 0.0f, 620.0f);
    p.lineTo (0.0f, 575.0f);
    p.cubicTo (0.0f, 565.0f, 4.0f, 555.0f, 10.0f, 547.0f);
    p.closeSubPath();
    return p;
}

juce::Colour FireflyWing::colourAt (bool upper, float fold)
{
    const juce::Colour base (upper ? 0xff00b8f8 : 0xffffffff);
    // At fold 0, cos(0) = 1 gives k = 1, the full colour. At fold 1, cos(1) ≈ 0.540 gives k ≈
    // 0.685, so a blue channel of 184 becomes 126.
    const float k = 1.0f / (2.0f - std::cos (std::sqrt (fold)));
    auto scale = [k] (juce::uint8 v) { return (juce::uint8) ((float) v * k); };
    return juce::Colour (scale (base.getRed()), scale (base.getGreen()), scale (base.getBlue()), base.getAlpha());
}

void FireflyWing::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const bool upper = index < 2;
    auto outline = upper ? makeUpperWing() : makeLowerWing();
    // The scale comes first and the shift second, so the 0.015 w offset is in component pixels,
    // not design units.
    auto transform = juce::AffineTransform::scale (w / 1000.0f, h / 1000.0f).translated (0.015f * w, 0.0f);
    // This maps x to w - x after the shift, so on even wings the offset also flips: the design
    // root at x 0 lands at 0.985 w instead of 0.015 w.
    if (index % 2 == 0)
        transform = transform.followedBy (juce::AffineTransform (-1.0f, 0.0f, w, 0.0f, 1.0f, 0.0f));
    outline.applyTransform (transform);
    g.setColour (colourAt (upper, fold));
    g.fillPath (outline);
}
