#pragma once

#include "presets/SampleViewDelegate.h"
#include "SampleWindow.h"
#include "ZoomAndPanView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

// The sample display's zoomable frame: a left-button drag zooms with its vertical movement and
// pans with its horizontal movement. It also takes audio files dropped from the desktop, and turns
// a dropped or chosen file into a reader that it hands to the sample's owner.
class SampleView : public ZoomAndPanView, public juce::FileDragAndDropTarget
{
public:
    // At the largest zoom this many frames span the view.
    static constexpr uint64_t zoomStep = 100;

    explicit SampleView (SampleControlViewDelegate* delegate);
    ~SampleView() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void zoomStarted() override;
    void zoomEnded() override;
    void visibleRangeChanged (float visibleStart, float visibleEnd, float anchor) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void setReverse (bool reversed);
    void setSampleStart (float fraction);
    void setSampleEnd (float fraction);
    void setLoopStart (float fraction);
    // Every waveform's display gain (linear); each gets a new path.
    void setDisplayGain (float gain);

    // Makes a reader for the file and hands it to the delegate; without a delegate or a reader
    // nothing is loaded and the current sample stays.
    void loadFile (const juce::String& path);

    // "*.wav,*.bwf,..." from the registered formats, in registration order.
    juce::String getFileWildcard() const;

    // Called by the container when a new sample is shown: its length, the zoom limit it allows
    // and a zoom reset at the container's next refresh.
    void setSampleLength (uint64_t numSamples);
    uint64_t getSampleLength() const noexcept { return numSamples; }
    // Back to zoom 1 and offset 0.
    void resetZoom();

    SampleWindow& getWindow() { return *window; }
    SampleViewDelegate* delegate = nullptr;
    bool zoomResetPending = false;
    bool isDragHovering() const noexcept { return dragHover; }

private:
    std::unique_ptr<SampleWindow> window;
    juce::AudioFormatManager formatManager;
    bool dragHover = false;
    uint64_t numSamples = 0;
    bool zooming = false;
};
