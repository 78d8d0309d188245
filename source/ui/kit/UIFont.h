#pragma once

#include <juce_graphics/juce_graphics.h>

// The one typeface of the editor (Oswald Light, compiled into the plug-in), parsed once per process.

// The typeface at the scaled font height of the editor.
juce::Font getUIFont();

// The typeface at a fixed height, whatever the editor's size.
juce::Font getUIFontWithHeight (float height);
