#pragma once

#include "dsp/LinearRamp.h"
#include "dsp/ProcessBlock.h"
#include "dsp/VectorOps.h"
#include "ExpressionSmoothers.h"
#include "NotesState.h"
#include "ParameterBufferList.h"
#include "TransportInfo.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

// The voices and what they share: note allocation (poly, mono with hand-over, stealing), the
// pitch-bend and mod-wheel ramps and the per-channel expression smoothers.
template <typename Voice>
class PolySynth : public ProcessBlock
{
public:
    static constexpr size_t numVoices = 14;

    template <typename... VoiceArgs>
    explicit PolySynth (ParameterBufferList* list, VoiceArgs&&... voiceArgs) : bufferList (list)
    {
        for (size_t i = 0; i < numVoices; ++i)
        {
            voices.push_back (std::make_unique<Voice> (voiceArgs...));
            voices.back()->setContext (i, bufferList);
        }
    }

    void prepare (int channels, double rate) override
    {
        ProcessBlock::prepare (channels, rate);
        for (auto& v : voices)
        {
            v->prepare (channels, rate);
            v->smoothers = &smoothers;
        }
        smoothers.sampleRate = rate;
    }

    void reset() override
    {
        for (auto& v : voices)
            v->reset();
    }

    virtual void setTransport (const TransportInfo& transport, bool playing, size_t startFrame)
    {
        for (auto& v : voices)
            v->setTransport (transport, playing, startFrame);
    }

    void setPolyMode (bool on)
    {
        if (on != polyOn)
        {
            polyOn = on;
            for (size_t i = 1; i < voices.size(); ++i)
                release (*voices[i]);
        }
        updateLegato();
    }

    void setRetrigger (bool on)
    {
        retrigger = on;
        updateLegato();
    }

    // Hands the changed held notes to the voices.
    void assignNotes (NotesState& notes)
    {
        if (! notes.changed)
            return;

        if (polyOn)
            assignPoly (notes);
        else
            assignMono (notes);

        updateShownVoice();
        notes.clearChanged();
    }

    // Voices back to the state of new ones (only the silent ones when asked), the shared ramps at
    // their targets; with every voice, the allocation starts over too.
    void startAfresh (bool silentVoicesOnly)
    {
        for (auto& v : voices)
            if (! silentVoicesOnly || (v->isSilent() && v->eventQueue.empty() && v->lastEvent.velocity == 0))
                v->startAfresh();
        modWheelRamp.settle();
        bendRamp.settle();
        smoothers.settle();
        if (silentVoicesOnly)
            return;
        monoVoice = 0;
        lastMonoNote = 0;
        releaseCounter = 0;
    }

    // Releases every voice that holds a note and fades every voice out at once.
    void releaseAllNow()
    {
        for (auto& v : voices)
        {
            release (*v);
            v->releaseNow();
        }
    }

    size_t getShownVoiceIndex() const noexcept { return shownVoice; }
    bool hasShownVoice() const noexcept { return hasShown; }

    LinearRamp modWheelRamp { 0.0f };
    LinearRamp bendRamp { 0.0f };
    ExpressionSmoothers smoothers;
    size_t monoVoice = 0;
    int lastMonoNote = 0;
    bool retrigger = false;
    float bendRange = 2.0f;
    FloatBuffer bendBuffer, scratch;
    const float* modWheelBuffer = nullptr;
    ParameterBufferList* bufferList;
    bool polyOn = true;
    std::vector<std::unique_ptr<Voice>> voices;
    float outputGain = 1.0f;
    const float* glideBuffer = nullptr;
    int matchMode = 0;
    int monoRotation = 0;
    uint32_t releaseCounter = 0;

protected:
    void updateLegato()
    {
        for (auto& v : voices)
            v->setLegato (retrigger && ! polyOn);
    }

    void release (Voice& v, const NotesState* notes = nullptr)
    {
        if (v.lastEvent.velocity == 0)
            return;
        const NoteEvent* ownRelease = notes != nullptr ? findRelease (*notes, v) : nullptr;
        v.lastEvent.velocity = 0;
        // A store that carries the note's own release (the arpeggiator's, at the frame where its
        // gate ends) releases it there; otherwise the copy keeps the note-on's frame.
        if (ownRelease != nullptr)
            v.lastEvent.sampleOffset = ownRelease->sampleOffset;
        v.addNoteEvents (&v.lastEvent, 1);
        v.releaseStamp = releaseCounter++;
    }

    // The first release event of the store for the note the voice holds: same note, and the serial
    // of the voice's note-on or none (the note-on was handed on in an earlier render).
    static const NoteEvent* findRelease (const NotesState& notes, const Voice& v) noexcept
    {
        if (v.lastEvent.velocity == 0)
            return nullptr;
        for (const auto& e : notes.events)
            if (e.velocity == 0 && e.note == v.lastEvent.note && (e.serial == 0 || e.serial == v.lastEvent.serial))
                return &e;
        return nullptr;
    }

    void assignPoly (NotesState& notes)
    {
        std::array<bool, numVoices> taken {};

        for (int key = 0; key < 128; ++key)
        {
            if (! notes.isKeyHeld (key))
                continue;

            size_t count = 0;
            for (const auto& e : notes.events)
                if (e.note == key && count < keyEvents.size())
                    keyEvents[count++] = e;
            if (count == 0)
                continue;

            int chosen = -1;
            for (size_t i = 0; i < voices.size() && chosen < 0; ++i)
            {
                const auto& v = *voices[i];
                const bool plays = matchMode == 0 ? v.lastEvent.note == key : v.playingSerial == keyEvents[0].serial;
                if (plays)
                    chosen = (int) i;
            }
            for (size_t i = 0; i < voices.size() && chosen < 0; ++i)
                if (! taken[i] && voices[i]->isSilent())
                    chosen = (int) i;
            if (chosen < 0)
            {
                for (size_t i = 0; i < voices.size(); ++i)
                    if (! taken[i] && (chosen < 0 || voices[i]->releaseStamp < voices[(size_t) chosen]->releaseStamp))
                        chosen = (int) i;
            }
            if (chosen < 0)
                continue;

            taken[(size_t) chosen] = true;
            voices[(size_t) chosen]->addNoteEvents (keyEvents.data(), count);
        }

        // Keep headroom for new notes: once nearly every voice sounds, the oldest note goes.
        size_t sounding = 0;
        int oldest = -1;
        for (size_t i = 0; i < voices.size(); ++i)
        {
            if (voices[i]->isSilent())
                continue;
            ++sounding;
            if (oldest < 0 || voices[i]->playingSerial < voices[(size_t) oldest]->playingSerial)
                oldest = (int) i;
        }
        if (oldest >= 0 && sounding >= numVoices - 3)
        {
            auto& v = *voices[(size_t) oldest];
            const int note = v.lastEvent.note;
            release (v);
            v.releaseNow();
            notes.noteOff (note, true);
        }

        for (size_t i = 0; i < voices.size(); ++i)
            if (! taken[i])
                release (*voices[i], &notes);
    }

    void assignMono (NotesState& notes)
    {
        size_t count = 0;
        if (notes.events.empty())
        {
            NoteEvent e;
            e.note = notes.lastNote;
            e.velocity = 0;
            e.channel = notes.lastChannel;
            keyEvents[count++] = e;
        }
        else
        {
            // The newest note is that of the newest note-on: a store may also carry releases (the
            // arpeggiator's), and a release must not hide the note that starts with it.
            const NoteEvent* newestOn = nullptr;
            for (auto it = notes.events.rbegin(); it != notes.events.rend() && newestOn == nullptr; ++it)
                if (it->velocity != 0)
                    newestOn = &*it;
            const int newest = newestOn != nullptr ? newestOn->note : notes.events.back().note;

            // The note the mono voice holds ends at its own release when the store carries one that
            // comes before the newest note begins; one at the same frame or later is overtaken by it.
            const NoteEvent* ownRelease = findRelease (notes, *voices[monoRotation == 0 ? 0 : monoVoice]);
            if (ownRelease != nullptr)
            {
                for (const auto& e : notes.events)
                {
                    if (e.note == newest && e.velocity != 0)
                    {
                        if (e.sampleOffset <= ownRelease->sampleOffset)
                            ownRelease = nullptr;
                        break;
                    }
                }
            }
            if (ownRelease != nullptr && ownRelease->note == newest)
                ownRelease = nullptr; // collected with the newest note's events anyway

            // In store order, which is frame order for the arpeggiator's store.
            for (const auto& e : notes.events)
                if ((e.note == newest || &e == ownRelease) && count < keyEvents.size())
                    keyEvents[count++] = e;
        }

        if (monoRotation == 0)
        {
            voices[0]->addNoteEvents (keyEvents.data(), count);
            return;
        }

        // Every other voice takes over the glide of the mono voice, so a hand-over glides on from
        // where the old voice stood.
        const auto& current = *voices[monoVoice];
        for (size_t i = 0; i < voices.size(); ++i)
        {
            if (i == monoVoice)
                continue;
            auto& v = *voices[i];
            v.glidePitch = current.glidePitch;
            v.glideRamp.setValue (current.glidePitch, 0, false);
        }

        for (size_t k = 0; k < count; ++k)
        {
            const auto& e = keyEvents[k];
            if (! retrigger)
            {
                voices[monoVoice]->addNoteEvents (&e, 1);
                if (e.velocity == 0)
                    monoVoice = (monoVoice + 1) % numVoices;
                else
                    releaseOthersNow (e.sampleOffset);
            }
            else
            {
                if (e.velocity != 0 && e.note != lastMonoNote)
                    monoVoice = (monoVoice + 1) % numVoices;
                voices[monoVoice]->addNoteEvents (&e, 1);
                releaseOthersNow (e.sampleOffset);
                if (e.velocity == 0 && e.note == lastMonoNote)
                    monoVoice = (monoVoice + 1) % numVoices;
                lastMonoNote = e.note;
            }
        }
    }

    // Cuts every voice but the mono voice short, from the frame of the event that hands over (0
    // for live notes, which always start at the frame of their render).
    void releaseOthersNow (int frame)
    {
        for (size_t i = 0; i < voices.size(); ++i)
        {
            if (i == monoVoice)
                continue;
            release (*voices[i]);
            voices[i]->releaseNowAt (frame);
        }
    }

    void updateShownVoice()
    {
        int best = -1;
        for (size_t i = 0; i < voices.size(); ++i)
            if (voices[i]->lastEvent.velocity != 0 && (best < 0 || voices[i]->lastEvent.serial > voices[(size_t) best]->lastEvent.serial))
                best = (int) i;
        if (best < 0)
            return;
        shownVoice = (size_t) best;
        hasShown = true;
        if (bufferList != nullptr)
            bufferList->displayVoice = shownVoice;
    }

    size_t shownVoice = 0;
    bool hasShown = false;

private:
    std::array<NoteEvent, 1024> keyEvents {};
};
