#pragma once

#include "ui/kit/UIView.h"
#include "SampleControlViewDelegate.h"
#include "SampleCursor.h"

#include <memory>
#include <vector>

// The frontmost layer of the sample display: the sample-start, sample-end and loop-start cursors,
// the shaded loop region (narrowed at its top by the loop crossfade) and the zoom anchor line.
// Presses that miss a cursor fall through to the zoomable view behind it.
class SampleControlView : public UIView, public SampleCursorDelegate
{
public:
    enum CursorIndex
    {
        sampleStartCursor = 0,
        sampleEndCursor = 1,
        loopStartCursor = 2
    };

    static constexpr int cursorCount = 3;
    // A cursor is this many stroke widths wide.
    static constexpr float cursorWidthFactor = 7.0f;

    explicit SampleControlView (SampleControlViewDelegate* delegate);
    ~SampleControlView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows or hides the loop shading and the loop-start cursor.
    void setLoopVisible (bool visible);
    // Fraction 0..1 of the loop's half length by which the shading narrows at its top.
    void setCrossfade (float crossfade);
    void setAnchorVisible (bool visible);
    // Fraction of the sample under the zoom gesture.
    void setAnchor (float anchor);

    SampleCursor& getCursor (int index) { return *cursors[(size_t) index]; }
    bool isLoopVisible() const noexcept { return loopVisible; }
    float getCrossfade() const noexcept { return crossfade; }
    bool isAnchorVisible() const noexcept { return anchorVisible; }
    float getAnchor() const noexcept { return anchor; }

    // A cursor was dragged: tells the delegate, then lays the cursors out again.
    void cursorMoved (int cursor, float position) override;

private:

    SampleControlViewDelegate* delegate;
    std::vector<std::unique_ptr<SampleCursor>> cursors;
    bool loopVisible = false;
    float crossfade = 0.0f;
    float anchor = 0.0f;
    bool anchorVisible = false;
};
