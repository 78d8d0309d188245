/*
 * The voice's note-event path: addNoteEvents queues events, and processNoteEvents consumes them
 * one sub-block at a time. It splits the block at each event's offset, fills the channel
 * expression buffers from the smoothers for each stretch, marks retrigger pulses and moves the
 * glide ramp into pitch. It then writes gate and velocity through ControlSignal::fillFromEvents.
 * Both ControlSignal and fillHeld remember how far a buffer already holds one value, so settled
 * frames are not written again. clearRetrigger must run before a sub-block's events, because
 * processNoteEvents only sets pulses and never clears them.
 */
#include "MonoSynth.h"

#include "dsp/VectorOps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Compares bits rather than values, so +0 and -0 differ and a NaN matches itself; a buffer is
// skipped only when its contents are exactly what would be written.
bool sameBits (float a, float b) noexcept
{
    uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}
} // namespace

void ControlSignal::fillFromEvents (const Change* changes, size_t count, size_t numFrames) noexcept
{
    steady = count == 0;
    if (count == 0 && heldLength >= numFrames && sameBits (lastValue, heldValue))
        return;
    vec::set (lastValue, buffer.data, numFrames);
    for (size_t k = 0; k < count; ++k)
    {
        // A change past the block is clamped so it writes nothing. Each change overwrites from its
        // offset to the end: with changes at 10 and 20 over 32 frames, frames 0..9 hold lastValue,
        // 10..19 the first value and 20..31 the second.
        const auto offset = std::min (changes[k].offset, numFrames);
        vec::set (changes[k].value, buffer.data + offset, numFrames - offset);
        lastValue = changes[k].value;
    }
    heldValue = lastValue;
    // Only a fill without changes leaves the whole buffer holding one value.
    heldLength = count == 0 ? numFrames : 0;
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
    // Zeroed over their full capacity, and their held state dropped, so the next fill writes every
    // frame.
    for (auto* signal : { &gate, &velocity })
    {
        signal->lastValue = 0.0f;
        signal->steady = false;
        signal->forgetHeld();
        vec::zero (signal->buffer.data, signal->buffer.capacity);
    }
    vec::zero (pitch.data, pitch.capacity);
    vec::zero (retrigger.data, retrigger.capacity);
    retriggerExtent = 0;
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
    // Events past the capacity reserved in the constructor are dropped, so push_back never
    // reallocates here.
    for (size_t i = 0; i < count && eventQueue.size() < eventQueue.capacity(); ++i)
        eventQueue.push_back (events[i]);
    currentChannel = lastEvent.channel;
}

void MonoSynth::fillHeld (FloatBuffer& buffer, ExpressionSmoothers::Kind kind, HeldExpression& held, size_t from, size_t to,
                          int channel) noexcept
{
    const size_t n = to - from;
    float* dst = buffer.data + from;
    bool steady = true;
    float value = 0.0f;
    const float* values = nullptr;
    if (smoothers != nullptr)
    {
        values = smoothers->read (kind, channel, n, steady);
        if (steady)
            value = smoothers->readEnd (kind, channel);
    }

    // Already there from an earlier sub-block: the same value throughout.
    if (steady && held.length >= to && sameBits (value, held.value))
        return;

    if (values != nullptr)
        vec::copy (values, dst, n);
    else
        vec::zero (dst, n);

    // The buffer holds one value up to `to` only if this stretch starts it or continues an earlier
    // stretch with the same bits. Otherwise the known length is cut back to `from`: a held length
    // of 64 at 0, refilled from 32 to 64 with 0.5, becomes 32.
    if (steady && (from == 0 || (held.length >= from && sameBits (value, held.value))))
    {
        held.value = value;
        held.length = to;
    }
    else
    {
        held.length = std::min (held.length, from);
    }
}

void MonoSynth::fillExpression (size_t from, size_t to, int eventChannel)
{
    if (to <= from)
        return;
    fillHeld (channelBend, ExpressionSmoothers::PitchBend, heldBend, from, to, eventChannel);
    fillHeld (pressure, ExpressionSmoothers::Pressure, heldPressure, from, to, eventChannel);
    fillHeld (slide, ExpressionSmoothers::Slide, heldSlide, from, to, eventChannel);
    fillHeld (controller75, ExpressionSmoothers::Controller75, heldController75, from, to, currentChannel);
}

void MonoSynth::clearRetrigger() noexcept
{
    vec::zero (retrigger.data, retriggerExtent);
    retriggerExtent = 0;
}

namespace
{
// out = (a + b) + c in one pass, each sum rounded as in a pass of its own.
void addAdd (const float* a, const float* b, const float* c, float* out, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        out[i] = (a[i] + b[i]) + c[i];
}
} // namespace

void MonoSynth::renderGlide (size_t from, size_t to, const float* bend)
{
    const float ms = glideTime != nullptr ? glideTime[0] : 0.0f;
    // Only the first frame of glideTime is read. Milliseconds become samples: 50 ms at 48000 Hz
    // gives 2400; a negative time gives 0.
    glideRamp.update ((uint64_t) std::max (0.0, (double) ms * sampleRate * 0.001));

    const size_t n = to > from ? to - from : 0;
    if (n == 0)
    {
        // With an empty range, glidePitch still follows the ramp's current value.
        glidePitch = glideRamp.currentValue();
        return;
    }
    bool changed = false;
    const float* glide = glideRamp.render (n, changed);
    glidePitch = glide[n - 1];
    if (bend != nullptr)
        addAdd (glide, channelBend.data + from, bend + from, pitch.data + from, n);
    else
        vec::add (glide, channelBend.data + from, pitch.data + from, n);
}

void MonoSynth::processNoteEvents (size_t n, const float* bend)
{
    size_t gateCount = 0, velocityCount = 0;

    if (eventQueue.empty())
    {
        fillExpression (0, n, currentChannel);
        renderGlide (0, n, bend);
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
            // A note-off keeps the previous velocity, so velocity does not drop at release while
            // gate goes to 0.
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
                // The events left are moved to count from the next sub-block's start: offset 70
                // with n = 64 becomes 6.
                for (size_t k = consumed; k < eventQueue.size(); ++k)
                    eventQueue[k].sampleOffset -= (int) n;
                break;
            }

            const auto offset = (size_t) e.sampleOffset;
            // Runs to the block's end; a later event overwrites from its own offset on.
            fillExpression (offset, n, e.channel);

            // A note-on repeating the serial already playing gives no pulse.
            if (e.velocity != 0 && e.serial != playingSerial)
            {
                retrigger[offset] = 1.0f;
                retriggerExtent = std::max (retriggerExtent, offset + 1);
                playingSerial = e.serial;
            }

            gateChanges[gateCount++] = { offset, e.velocity != 0 ? 1.0f : 0.0f };
            velocityChanges[velocityCount++] = { offset, v };

            // The glide is rendered up to the event toward the old target, so the new note's glide
            // starts at the event's frame.
            renderGlide (previousOffset, offset, bend);

            if (glideRamp.getTarget() != (float) e.note)
                glideRamp.requestTarget ((float) e.note);

            lastVelocity = v;
            previousOffset = offset;
        }
        eventQueue.erase (eventQueue.begin(), eventQueue.begin() + (std::ptrdiff_t) consumed);

        if (previousOffset < n)
            renderGlide (previousOffset, n, bend);
    }

    gate.fillFromEvents (gateChanges.data(), gateCount, n);
    velocity.fillFromEvents (velocityChanges.data(), velocityCount, n);
}
