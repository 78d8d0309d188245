#pragma once

// The transfer functions the waveshaper view draws, by shape type 0 to 11, for an input u and a
// drive. Types 0, 1, 6 and 8 clip to -1 and +1 outside [-1, 1], types 5 and 7 give +1 there; the
// others apply their formula everywhere. Type 10 is the odd power sign (u) |u|^(1 - 0.75 drive);
// type 11 is its arctangent curve without the bump the view adds near the origin. A type outside
// 0 to 11 is drawn as type 0.
float waveshaperShape (int type, float u, float drive) noexcept;
