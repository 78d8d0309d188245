#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Where a table window reads its rows: a row-major table (column i of row r at r x columns + i),
// its row count and the flags the table's owner raises. Whoever fills the table must not change
// it while the message thread draws from it.
struct TableSource
{
    const float* table = nullptr;
    const int* rowCount = nullptr;
    // Raised when the rows changed; the window rebuilds its drawing at the next refresh.
    bool* tableChanged = nullptr;
    // Raised to ask for a redraw; only the table waveshaper window reads it.
    bool* redraw = nullptr;

    bool isBound() const noexcept { return table != nullptr && rowCount != nullptr && tableChanged != nullptr; }
};

// What the table waveshaper and the wavetable windows share: a table of curves drawn either as
// the single row curve at the current table position (2D) or as a stack of rows in perspective
// (3D), and the drag that sets the position from the height and the second parameter from the
// horizontal position. Until a table source is bound the window counts its table as empty: it
// draws no curves and never reads the source. Message thread only.
class TableWindow : public juce::Component
{
public:
    static constexpr int columns = 400;

    // The curve of one table position in a window of this size; position outside [0, 1] is
    // clamped and a position that is not a number counts as 0.
    static juce::Path makeRowCurve (const float* table, int rows, int columnCount, float position, bool threeD, int stackedCurves,
                                    float width, float height);
    // The stacked curves at evenly spread positions from 0 to 1, one sub-path each.
    static juce::Path makeStackedCurves (const float* table, int rows, int columnCount, int stackedCurves, float width, float height);

    TableWindow (int maximumStackedCurves, bool startsIn3D);

    // Binds (or, with an empty source, unbinds) the table; the drawing is rebuilt from it.
    void setTableSource (const TableSource& source);
    bool hasTable() const noexcept { return tableSource.isBound(); }

    // Steps shared by both windows' refresh: a changed table, position or second display value
    // clears the drawing it affects. Returns whether a repaint is due.
    virtual bool takeChanges();

    // The drawing of a mode change: the window's own flag, and the table's changed flag when bound.
    void setThreeD (bool shouldBeThreeD);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    bool greyedOut = false;
    juce::Colour accentColour { 0xff00b8f8 };
    juce::AudioParameterFloat* mainHost = nullptr;
    juce::AudioParameterFloat* extraHost = nullptr;
    std::atomic<float>* mainDisplay = nullptr;
    std::atomic<float>* extraDisplay = nullptr;

    const int maximumStackedCurves;
    int rows = 2;
    int stackedCurves = 2;
    juce::Path stackPath;
    juce::Path positionPath;
    float position = 0.0f;
    float lastExtraValue = 0.0f;
    bool threeD = false;

protected:
    // The rows the table holds now, never more than its source says.
    int drawableRows() const noexcept;
    // Draws the stack (3D) and the position curve, as far as a table is bound.
    void paintCurves (juce::Graphics& g, float strokeWidth);

    TableSource tableSource;

private:
    void dragStep (const juce::MouseEvent& event);
};
