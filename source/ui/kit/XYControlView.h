#pragma once

#include "processor/Parameter.h"
#include "ParameterInfo.h"
#include "UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// A point dragged over a rectangle sets two parameters at once: x from left to right and y from
// bottom to top, each over its parameter's range. Subclasses map other scales by overriding the
// two conversions (a filter view maps x logarithmically) and draw their own picture.
//
// Everything here runs on the message thread: the owning container converts host changes in its
// refresh, so the positions and the dirty flag are never shared with another thread.
class XYControlView : public UIView
{
public:
    XYControlView() = default;

    // Repaints when a value or the hover state changed since the last call.
    virtual void refresh();
    // Sets the host parameter to the plain value at this proportion of the info's range; notifies
    // the host only when that changes it.
    virtual void setParameterProportion (float proportion, juce::RangedAudioParameter* hostParameter, const ParameterInfo& info);
    // Writes the proportion of a plain value on the info's range; leaves it as it was for an empty range.
    virtual void valueToProportion (float value, float& proportion, const ParameterInfo& info);

    // A host value for one of the two ids; other ids change nothing.
    void parameterChanged (const juce::String& id, float value);
    // Both positions from the host parameters' current plain values.
    void updateFromParameters();
    // While dragging: the point follows the pointer, clamped to the view, and both parameters follow.
    void setPositionFromMouse (const juce::MouseEvent& event);
    // Releasing hold moves the point to the rest point and sets both parameters from it.
    void setHold (bool shouldHold);

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Range and id of each axis; owned by the container.
    ParameterInfo* xInfo = nullptr;
    ParameterInfo* yInfo = nullptr;
    juce::RangedAudioParameter* xHostParameter = nullptr;
    juce::RangedAudioParameter* yHostParameter = nullptr;
    Parameter* xParameter = nullptr;
    Parameter* yParameter = nullptr;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    // The engine's modulated x and y, for views that show them; the plain view does not.
    std::atomic<float>* xDisplay = nullptr;
    std::atomic<float>* yDisplay = nullptr;
    bool dirty = false;
    // The point as proportions of width and height, y upward.
    float positionX = 0.0f;
    float positionY = 0.0f;
    // Where the point returns on release.
    float restX = 0.0f;
    float restY = 0.0f;
    bool dragging = false;
    bool showPoint = true;
    // Shading and point only while dragging.
    bool hideWhenIdle = true;
    // Shade by the position; without it, lines cross at the point.
    bool showShading = true;
    bool hold = false;
    bool hover = false;

private:
    void setParametersFromPosition();
};
