/*
 * Creates the 128 keys and counts the white ones, 75 in all, as a float so that layout divides
 * without integer truncation. It adds the keys as children, white first. resized then lays them
 * out in note order, advancing the white-key position after each white key.
 */
#include "KeyboardView.h"

KeyboardView::KeyboardView (KeyboardKeyDelegate* delegate)
{
    keys.reserve (keyCount);
    for (int note = 0; note < keyCount; ++note)
    {
        keys.push_back (std::make_unique<KeyboardKey> (delegate, note));
        if (! keys.back()->isBlack())
            whiteKeyCount += 1.0f;
    }
    // Black keys are added last so that they sit in front of the white ones.
    for (bool black : { false, true })
        for (auto& key : keys)
            if (key->isBlack() == black)
                addAndMakeVisible (*key);
}

void KeyboardView::resized()
{
    const float w = (float) getWidth();
    const int h = getHeight();
    const float n = whiteKeyCount;
    const int keyWidth = (int) (w / n);
    float placed = 0.0f;
    for (auto& key : keys)
    {
        if (key->isBlack())
        {
            // A black key starts half a white width before the next white slot: after C, placed is
            // 1, so C-sharp spans 0.5 to 1.5 white widths.
            key->setBounds ((int) ((placed - 0.5f) / n * w), 0, keyWidth, (int) (0.65f * (float) h));
        }
        else
        {
            key->setBounds ((int) (placed / n * w), 0, keyWidth, h);
            placed += 1.0f;
        }
    }
}
