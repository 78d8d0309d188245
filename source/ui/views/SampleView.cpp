/*
 * Hosts the sample window and turns a left-button drag into zoom. A press records the window's
 * offset and zoom, and the pointer position, all as fractions of this view. Each drag updates that
 * position, and updateZoom applies them. Release hides the anchor line again and moves the pointer
 * back to the height of the press. The setters push reverse, gain, visible range and sample range
 * to every channel's waveform, and cursor positions to the control view. Dropped or chosen files
 * become readers handed to the delegate.
 */
#include "SampleView.h"

namespace
{
const juce::Colour dragHoverTint { 0x0deee2df };

bool screenAvailable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

SampleView::SampleView (SampleControlViewDelegate* controlDelegate) : window (std::make_unique<SampleWindow> (controlDelegate))
{
    addAndMakeVisible (*window);
    content = window.get();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // Without registered formats, createReaderFor finds no reader and getFileWildcard returns an
    // empty string.
    formatManager.registerBasicFormats();
}

SampleView::~SampleView() = default;

void SampleView::mouseDown (const juce::MouseEvent& event)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    if (! event.mods.isLeftButtonDown() || w <= 0.0f || h <= 0.0f)
        return;

    zooming = true;
    zoomStarted();
    // The pointer stays hidden for the whole zoom; mouseUp shows the hand cursor again.
    setMouseCursor (juce::MouseCursor::NoCursor);

    const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    // Stored in unscaled screen units; mouseUp multiplies by the same scale when it moves the
    // pointer back.
    pressScreenPosition = event.getScreenPosition().toFloat();
    if (scale != 1.0f)
        pressScreenPosition /= scale;

    previousPoint = currentPoint = { event.position.x / w, event.position.y / h };
    // Example: a view 400 wide with the window at x -200 and 1600 wide gives offset -0.5 and zoom
    // 4.
    offset = { (float) window->getX() / w, 0.0f };
    zoom = { (float) window->getWidth() / w, 1.0f };
    updateZoom();
}

void SampleView::mouseDrag (const juce::MouseEvent& event)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // zooming is only set by a valid left press, so drags that began any other way are ignored.
    if (! zooming || ! event.mods.isLeftButtonDown() || w <= 0.0f || h <= 0.0f)
        return;

    currentPoint = { event.position.x / w, event.position.y / h };
    updateZoom();
}

void SampleView::mouseUp (const juce::MouseEvent& event)
{
    if (! zooming || ! event.mods.isLeftButtonDown())
        return;

    zooming = false;
    zoomEnded();

    // Undo the vertical travel spent on zooming; keep the horizontal position of the release.
    if (screenAvailable())
    {
        const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
        const auto release = event.getScreenPosition().toFloat() / scale;
        // MouseEvent::source is const, so a copy is taken in order to move the pointer.
        auto source = event.source;
        source.setScreenPosition (juce::Point<float> (release.x, pressScreenPosition.y) * scale);
    }
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void SampleView::paint (juce::Graphics& g)
{
    if (dragHover)
        g.fillAll (dragHoverTint);
}

void SampleView::resized()
{
    updateZoom();
}

void SampleView::zoomStarted()
{
    window->getControlView().setAnchorVisible (true);
}

void SampleView::zoomEnded()
{
    window->getControlView().setAnchorVisible (false);
}

void SampleView::visibleRangeChanged (float visibleStart, float visibleEnd, float anchor)
{
    // All maxChannelCount waveforms get the new range.
    for (size_t c = 0; c < SampleWindow::maxChannelCount; ++c)
    {
        auto& waveform = window->getWaveform (c);
        waveform.setVisibleRange (visibleStart, visibleEnd);
        waveform.updateDisplayBuffer();
        waveform.needsRepaint = true;
        waveform.needsNewPath = true;
    }
    window->getControlView().setAnchor (anchor);
}

void SampleView::setReverse (bool reversed)
{
    for (size_t c = 0; c < SampleWindow::maxChannelCount; ++c)
    {
        auto& waveform = window->getWaveform (c);
        waveform.reversed = reversed;
        waveform.updateDisplayBuffer();
        waveform.needsRepaint = true;
        waveform.needsNewPath = true;
    }
}

void SampleView::setDisplayGain (float gain)
{
    for (size_t c = 0; c < SampleWindow::maxChannelCount; ++c)
    {
        auto& waveform = window->getWaveform (c);
        // Unlike the range and reverse setters, this makes no updateDisplayBuffer call; only the
        // gain and the flags change.
        waveform.displayGain = gain;
        waveform.needsRepaint = true;
        waveform.needsNewPath = true;
    }
}

void SampleView::setSampleStart (float fraction)
{
    auto& controls = window->getControlView();
    controls.getCursor (SampleControlView::sampleStartCursor).position = fraction;
    controls.resized();
    for (size_t c = 0; c < SampleWindow::maxChannelCount; ++c)
    {
        auto& waveform = window->getWaveform (c);
        // Each waveform keeps its own end; only the start changes.
        waveform.setSampleRange (fraction, waveform.getSampleEnd());
        waveform.needsRepaint = true;
    }
}

void SampleView::setSampleEnd (float fraction)
{
    auto& controls = window->getControlView();
    controls.getCursor (SampleControlView::sampleEndCursor).position = fraction;
    controls.resized();
    controls.repaint();
    for (size_t c = 0; c < SampleWindow::maxChannelCount; ++c)
    {
        auto& waveform = window->getWaveform (c);
        waveform.setSampleRange (waveform.getSampleStart(), fraction);
        waveform.needsRepaint = true;
    }
}

void SampleView::setLoopStart (float fraction)
{
    auto& controls = window->getControlView();
    controls.getCursor (SampleControlView::loopStartCursor).position = fraction;
    controls.resized();
    controls.repaint();
}

void SampleView::setSampleLength (uint64_t length)
{
    numSamples = length;
    // maximumZoom grows linearly with the length, so doubling the length doubles it. The zoom
    // itself is not reset here; zoomResetPending stays set until resetZoom runs.
    maximumZoom = (float) length / (float) zoomStep;
    zoomResetPending = true;
}

void SampleView::resetZoom()
{
    offset = { 0.0f, 0.0f };
    zoom = { 1.0f, 1.0f };
    updateZoom();
    zoomResetPending = false;
}

void SampleView::loadFile (const juce::String& path)
{
    // A chosen or dropped file always has a full path; anything else names no file.
    if (! juce::File::isAbsolutePath (path))
        return;
    // createReaderFor gives null when no registered format reads the file, and then nothing is
    // loaded. Ownership of the reader passes to the delegate.
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (juce::File (path)));
    if (delegate != nullptr && reader != nullptr)
        delegate->loadSample (std::move (reader));
}

juce::String SampleView::getFileWildcard() const
{
    juce::StringArray patterns;
    for (auto* format : formatManager)
        for (const auto& extension : format->getFileExtensions())
            patterns.add ("*" + extension);
    // Each registered format's extensions become patterns, so ".wav" becomes "*.wav", and the
    // patterns are joined with commas and no spaces.
    return patterns.joinIntoString (",");
}

bool SampleView::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (delegate == nullptr)
        return false;
    // Only the first file counts. With no files, or a path that is not absolute, the delegate is
    // asked with a null reader.
    const juce::String path = files.isEmpty() ? juce::String() : files[0];
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (juce::File::isAbsolutePath (path))
        reader.reset (formatManager.createReaderFor (juce::File (path)));
    return delegate->canLoadSample (std::move (reader));
}

void SampleView::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void SampleView::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void SampleView::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first dropped file is loaded; the hover tint is cleared either way.
    if (! files.isEmpty())
        loadFile (files[0]);
    dragHover = false;
    repaint();
}
