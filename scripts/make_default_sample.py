#!/usr/bin/env python3
"""Writes resources/DefaultSample.wav, the instrument's built-in sample.

A two-second stereo tone at C4 (the note at which the sampler plays a sample at its own rate), so
that the keyboard plays in tune with the built-in sample: ten harmonics with a gentle spectral
tilt, the upper ones dying away faster than the fundamental, the two channels detuned by a few
cents against each other for width, a short raised-cosine attack and a short fade at the end so
that the sample starts and ends at silence. 16-bit PCM at 44,100 Hz. Standard library only; the
output is the same on every run.
"""

import math
import os
import struct
import wave

SAMPLE_RATE = 44100
SECONDS = 2.0
FREQUENCY = 261.6255653  # C4
HARMONICS = 10
DETUNE_CENTS = 3.0  # between the channels, split evenly
ATTACK_SECONDS = 0.008
FADE_SECONDS = 0.06
PEAK = 10 ** (-3.0 / 20.0)  # -3 dBFS


def channel(frames, cents, phase_offset):
    base = FREQUENCY * 2 ** (cents / 1200.0)
    out = []
    for i in range(frames):
        t = i / SAMPLE_RATE
        value = 0.0
        for n in range(1, HARMONICS + 1):
            amplitude = 1.0 / n ** 1.3
            decay_seconds = 3.0 / n ** 0.7
            value += amplitude * math.exp(-t / decay_seconds) * math.sin(
                2 * math.pi * base * n * t + phase_offset * n)
        if t < ATTACK_SECONDS:
            value *= 0.5 - 0.5 * math.cos(math.pi * t / ATTACK_SECONDS)
        remaining = (frames - 1 - i) / SAMPLE_RATE
        if remaining < FADE_SECONDS:
            value *= 0.5 - 0.5 * math.cos(math.pi * remaining / FADE_SECONDS)
        out.append(value)
    return out


def main():
    frames = int(SAMPLE_RATE * SECONDS)
    left = channel(frames, -DETUNE_CENTS / 2, 0.0)
    right = channel(frames, DETUNE_CENTS / 2, 0.3)
    scale = PEAK / max(max(abs(v) for v in left), max(abs(v) for v in right))

    data = bytearray()
    for l, r in zip(left, right):
        data += struct.pack('<hh', round(l * scale * 32767), round(r * scale * 32767))

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'DefaultSample.wav')
    with wave.open(os.path.normpath(path), 'wb') as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(bytes(data))


if __name__ == '__main__':
    main()
