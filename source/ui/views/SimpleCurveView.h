#pragma once

#include "ui/kit/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The drawing of a controller's response curve: the curve at the parameter's value, the curve as
// the engine currently modulates it, and the controller's current value as a dot on the curve.
// Dragging diagonally bends the curve; a double click straightens it again.
class SimpleCurveView : public UIView
{
public:
    SimpleCurveView();
    ~SimpleCurveView() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // The curve amount at the host parameter, or 0 before attach.
    float currentAmount() const;
    // Where the dot for the controller value t is drawn at amount c; empty when t lies outside [-1, 1].
    juce::Rectangle<float> dotArea (float t, float c) const;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* curveParameter = nullptr;
    float defaultValue = 0.0f;
    // The engine's display values of the curve (its modulated amount, 0..1) and of the controller.
    const std::atomic<float>* modulatedCell = nullptr;
    const std::atomic<float>* dotCell = nullptr;
    // Written by parameter listeners on any thread; the container's refresh repaints.
    std::atomic<bool> dirty { true };
    std::atomic<bool> bipolar { false };
    float lastModulated = 0.0f;
    float modulatedAmount = 0.0f;
    float dot = 0.0f;
    juce::Point<int> mouseDownPosition;
    float valueAtMouseDown = 0.0f;
    bool hover = false;

private:
    void drawCurve (juce::Graphics& g, float amount, float alpha, bool highlight) const;
};
