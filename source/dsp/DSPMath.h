#pragma once

#include <cstddef>

// Floating-point MIDI note (69 = 440 Hz) to frequency; 0 at or below note -1500, notes above 1499
// are taken as 1499.
float noteToHz (float note) noexcept;

// Frequency to floating-point MIDI note; -1500 for 0 Hz or less.
float hzToNote (float hz) noexcept;

// noteToHz over a block, as 8.175799 x e^(0.057762265 x note); notes may be hz.
void notesToHz (const float* notes, float* hz, size_t n) noexcept;

// hzToNote over a block; hz may be notes.
void hzToNotes (const float* hz, float* notes, size_t n) noexcept;

// out[i] = a[i] * b[i] + c[i]; out may be any of the inputs.
void multiplyAdd (const float* a, const float* b, const float* c, float* out, size_t n) noexcept;

// out[i] = a[i] * k + b[i]; out may be either input.
void scaleAdd (const float* a, float k, const float* b, float* out, size_t n) noexcept;

// Linear table look-up at fractional positions, clamped to the table's ends.
void readInterpolated (const float* positions, const float* table, size_t length, float* out, size_t n) noexcept;

// out[i] = -magnitude below level, +magnitude above it, in[i] where it equals level.
void signAround (const float* in, float level, float magnitude, float* out, int n) noexcept;
