#include "MonoSynth.h"

#include "../dsp/VectorOps.h"

#include <algorithm>

void ControlSignal::fillFromEvents (const Change* changes, size_t count, size_t numFrames) noexcept
{
    vec::set (lastValue, buffer.data, numFrames);
    steady = count == 0;
    for (size_t k = 0; k < count; ++k)
    {
        const auto offset = std::min (changes[k].offset, numFrames);
        vec::set (changes[k].value, buffer.data + offset, numFrames - offset);
        lastValue = changes[k].value;
    }
}

MonoSynth::MonoSynth()
{
    eventQueue.reserve (maxQueuedEvents);
}

void MonoSynth::setContext (size_t index, ParameterBufferList* list)
{
    voiceIndex = index;
    bufferList = list;
}

void MonoSynth::startAfresh()
{
    eventQueue.clear();
    lastEvent = {};
    currentChannel = 0;
    playingSerial = 0;
    releaseStamp = 0;
    active = true;
    for (auto* signal : { &gate, &velocity })
    {
        signal->lastValue = 0.0f;
        signal->steady = false;
        vec::zero (signal->buffer.data, signal->buffer.capacity);
    }
    vec::zero (pitch.data, pitch.capacity);
    vec::zero (retrigger.data, retrigger.capacity);
    lastVelocity = lastNotePosition = lastCountValue = 0.0f;
    glidePitch = 60.0f;
    glideRamp.reset (60.0f);
    newestSerial = 0;
    newestOffset = 0;
    perNoteMotionValue = 0.0f;
}

void MonoSynth::addNoteEvents (const NoteEvent* events, size_t count)
{
    if (count == 0)
        return;
    lastEvent = events[count - 1];
    // The newest note-on, for the per-note motion dispatch; a release would point at its own frame.
    if (lastEvent.velocity != 0)
    {
        newestSerial = lastEvent.serial;
        newestOffset = lastEvent.sampleOffset;
    }
    for (size_t i = 0; i < count && eventQueue.size() < eventQueue.capacity(); ++i)
        eventQueue.push_back (events[i]);
    currentChannel = lastEvent.channel;
}

void MonoSynth::fillExpression (size_t from, size_t to, int eventChannel)
{
    if (to <= from)
        return;
    const size_t n = to - from;
    if (smoothers == nullptr)
    {
        for (auto* b : { &channelBend, &pressure, &slide, &controller75 })
            vec::zero (b->data + from, n);
    }
    else
    {
        vec::copy (smoothers->read (ExpressionSmoothers::PitchBend, eventChannel, n), channelBend.data + from, n);
        vec::copy (smoothers->read (ExpressionSmoothers::Pressure, eventChannel, n), pressure.data + from, n);
        vec::copy (smoothers->read (ExpressionSmoothers::Slide, eventChannel, n), slide.data + from, n);
        vec::copy (smoothers->read (ExpressionSmoothers::Controller75, currentChannel, n), controller75.data + from, n);
    }
    vec::set (lastNotePosition, notePosition.data + from, n);
    vec::set (lastCountValue, countValue.data + from, n);
}

void MonoSynth::renderGlide (size_t from, size_t to)
{
    const float ms = glideTime != nullptr ? glideTime[0] : 0.0f;
    glideRamp.update ((uint64_t) std::max (0.0, (double) ms * sampleRate * 0.001));

    const size_t n = to > from ? to - from : 0;
    if (n == 0)
    {
        glidePitch = glideRamp.currentValue();
        return;
    }
    bool changed = false;
    const float* glide = glideRamp.render (n, changed);
    vec::copy (glide, pitch.data + from, n);
    glidePitch = glide[n - 1];
    vec::add (pitch.data + from, channelBend.data + from, pitch.data + from, n);
}

void MonoSynth::processNoteEvents (size_t n)
{
    size_t gateCount = 0, velocityCount = 0;

    if (eventQueue.empty())
    {
        fillExpression (0, n, currentChannel);
        renderGlide (0, n);
    }
    else
    {
        size_t previousOffset = 0;
        size_t consumed = 0;

        // Frames before the first event carry the current channel's expression.
        const auto firstOffset = std::min ((size_t) std::max (eventQueue.front().sampleOffset, 0), n);
        fillExpression (0, firstOffset, currentChannel);

        for (; consumed < eventQueue.size(); ++consumed)
        {
            auto& e = eventQueue[consumed];
            float v = (float) e.velocity / 127.0f;
            if (v != 0.0f)
            {
                lastCountValue = e.countValue;
                lastNotePosition = e.notePosition;
            }
            else
            {
                v = lastVelocity;
            }

            // An event at or beyond the end of this sub-block belongs to a later one.
            if ((size_t) e.sampleOffset >= n)
            {
                for (size_t k = consumed; k < eventQueue.size(); ++k)
                    eventQueue[k].sampleOffset -= (int) n;
                break;
            }

            const auto offset = (size_t) e.sampleOffset;
            fillExpression (offset, n, e.channel);

            if (e.velocity != 0 && e.serial != playingSerial)
            {
                retrigger[offset] = 1.0f;
                playingSerial = e.serial;
            }

            gateChanges[gateCount++] = { offset, e.velocity != 0 ? 1.0f : 0.0f };
            velocityChanges[velocityCount++] = { offset, v };

            renderGlide (previousOffset, offset);

            if (glideRamp.getTarget() != (float) e.note)
                glideRamp.requestTarget ((float) e.note);

            lastVelocity = v;
            previousOffset = offset;
        }
        eventQueue.erase (eventQueue.begin(), eventQueue.begin() + (std::ptrdiff_t) consumed);

        if (previousOffset < n)
            renderGlide (previousOffset, n);
    }

    gate.fillFromEvents (gateChanges.data(), gateCount, n);
    velocity.fillFromEvents (velocityChanges.data(), velocityCount, n);
}
