#pragma once

#include "dsp/LinearRamp.h"
#include "dsp/ProcessBlock.h"
#include "ExpressionSmoothers.h"
#include "NotesState.h"
#include "PerNoteMotion.h"
#include "TransportInfo.h"

#include <array>
#include <cmath>
#include <vector>

class ParameterBufferList;

// A per-sample control signal made from value changes at frame offsets.
struct ControlSignal
{
    struct Change
    {
        size_t offset;
        float value;
    };

    // Fills numFrames values: lastValue, then each change from its offset on. Frames that already
    // hold lastValue from an earlier fill without changes are not written again.
    void fillFromEvents (const Change* changes, size_t count, size_t numFrames) noexcept;
    // For whoever writes the buffer otherwise: the next fill writes every frame.
    void forgetHeld() noexcept { heldLength = 0; }

    float lastValue = 0.0f;
    FloatBuffer buffer;
    // The last fill had no change, so its frames hold one value; cleared by whoever writes the
    // buffer otherwise.
    bool steady = false;

private:
    float heldValue = 0.0f;
    size_t heldLength = 0;
};

// The generic voice: note events turned into per-sample gate, velocity, retrigger and pitch with
// glide, and the MIDI-expression buffers of the voice's channel.
class MonoSynth : public ProcessBlock, public PerNoteMotion
{
public:
    MonoSynth();

    void prepare (int channels, double rate) override { ProcessBlock::prepare (channels, rate); }
    virtual void setContext (size_t index, ParameterBufferList* list);
    virtual bool isSilent() = 0;
    virtual void render (float* out, size_t numFrames, size_t channel) = 0;
    virtual void setTransport (const TransportInfo&, bool, size_t) {}
    virtual void setLegato (bool) {}
    virtual bool updateActive() = 0;
    virtual void releaseNow() {}
    // As releaseNow, from the given frame of the next sub-blocks on (at once for 0 or less).
    virtual void releaseNowAt (int frame)
    {
        if (frame <= 0)
            releaseNow();
    }

    // Back to the state of a new voice: no events, no note, no glide memory.
    virtual void startAfresh();

    // Queues events allocated to this voice; events must not be empty.
    void addNoteEvents (const NoteEvent* events, size_t count);
    // With bend, its values are added to the pitch after the voice's own bend.
    void processNoteEvents (size_t numFrames, const float* bend = nullptr);
    // Zeroes the retrigger pulses before a sub-block's events: only the frames a pulse reached.
    void clearRetrigger() noexcept;

    // Events queued for one voice never exceed the held-note store's capacity.
    static constexpr size_t maxQueuedEvents = 1024;

    size_t voiceIndex = 0;
    ParameterBufferList* bufferList = nullptr;
    ExpressionSmoothers* smoothers = nullptr;
    std::vector<NoteEvent> eventQueue;
    NoteEvent lastEvent;
    int currentChannel = 0;
    int64_t playingSerial = 0;
    uint32_t releaseStamp = 0;
    bool active = true;
    bool legato = false;
    ControlSignal gate, velocity;
    FloatBuffer pitch, retrigger;
    FloatBuffer channelBend, pressure, slide, controller75;
    float lastVelocity = 0.0f;
    float lastNotePosition = 0.0f;
    float lastCountValue = 0.0f;
    float glidePitch = 60.0f;
    // Past the last frame where retrigger may hold a pulse.
    size_t retriggerExtent = 0;
    LinearRamp glideRamp { 60.0f };
    const float* glideTime = nullptr;

protected:
    // Whether controller 75's first numFrames frames are known to hold +0, as they do unless the
    // channel sent the controller.
    bool controller75HeldAtZero (size_t numFrames) const noexcept
    {
        return heldController75.length >= numFrames && heldController75.value == 0.0f && ! std::signbit (heldController75.value);
    }

private:
    // One expression buffer and how far from its start it is known to hold one value, so that a
    // settled channel is not copied again every sub-block.
    struct HeldExpression
    {
        float value = 0.0f;
        size_t length = 0;
    };
    void fillExpression (size_t from, size_t to, int eventChannel);
    void fillHeld (FloatBuffer& buffer, ExpressionSmoothers::Kind kind, HeldExpression& held, size_t from, size_t to,
                   int channel) noexcept;
    void renderGlide (size_t from, size_t to, const float* bend);

    std::array<ControlSignal::Change, maxQueuedEvents> gateChanges {}, velocityChanges {};
    HeldExpression heldBend, heldPressure, heldSlide, heldController75;
};
