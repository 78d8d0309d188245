#pragma once

#include "processor/Parameter.h"
#include "DisplayCells.h"
#include "UIContainerDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// The caption made from a parameter id: a space before every inner capital, all upper-cased
// ("FilterCutoff" gives "FILTER CUTOFF").
std::string makeDisplayName (const std::string& id);

// Base of every parameter-bound widget: an upper-case title row over the widget, margins that
// scale with the editor, optional connector ticks that join a control to its neighbours, greying,
// and the right click that opens the typed-value control editor. A press anywhere on the
// container or on one of its children reaches mouseDown exactly once.
class UIContainer : public juce::Component
{
public:
    UIContainer (ParameterBase* parameter, std::string name);
    ~UIContainer() override;

    virtual void setParameter (ParameterBase* newParameter);
    // Binds the container to the host parameter tree.
    virtual void attach (juce::AudioProcessorValueTreeState& tree) = 0;
    virtual void setAccentColour (juce::Colour colour);
    virtual void setGreyedOut (bool shouldBeGreyedOut);
    // Called by the editor's timer while needsRefresh is set; decides cheaply whether anything changed.
    virtual void refresh();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void setTitle (const std::string& title);
    float getLabelHeight() const;
    float getLeftMargin() const;
    float getRightMargin() const;
    float getTopMargin() const;
    float getBottomMargin() const;

    // Told about right-button presses; not owned.
    UIContainerDelegate* delegate = nullptr;
    // The engine's display cells, handed in by whoever builds the container, before attach; a
    // container that holds others hands them on.
    DisplayCellMap displayCells;
    // Connector ticks on the left (0) and right (1).
    std::vector<bool> connectors { false, false };
    bool needsRefresh = false;
    // A Parameter or a ParameterUI; not owned, may be null.
    ParameterBase* parameter = nullptr;
    bool greyedOut = false;
    bool showModulation = true;
    juce::Colour accentColour { 0xff00b8f8 };
    float labelRowHeight = 24.0f;
    bool showLabel = true;
    juce::Label titleLabel;
    // The title, upper-cased; also the control editor's caption.
    std::string name;
    bool marginLeft = true;
    bool marginRight = true;
    bool marginTop = true;
    bool marginBottom = true;

private:
    // Hands the mouse events of the children to the container. Registering the container as its
    // own listener would deliver its own events twice (once directly and once as a listener).
    struct ChildMouseForwarder : juce::MouseListener
    {
        explicit ChildMouseForwarder (UIContainer& c) : owner (c) {}
        bool fromChild (const juce::MouseEvent& e) const { return e.eventComponent != &owner; }

        void mouseMove (const juce::MouseEvent& e) override { if (fromChild (e)) owner.mouseMove (e); }
        void mouseEnter (const juce::MouseEvent& e) override { if (fromChild (e)) owner.mouseEnter (e); }
        void mouseExit (const juce::MouseEvent& e) override { if (fromChild (e)) owner.mouseExit (e); }
        void mouseDown (const juce::MouseEvent& e) override { if (fromChild (e)) owner.mouseDown (e); }
        void mouseDrag (const juce::MouseEvent& e) override { if (fromChild (e)) owner.mouseDrag (e); }
        void mouseUp (const juce::MouseEvent& e) override { if (fromChild (e)) owner.mouseUp (e); }
        void mouseDoubleClick (const juce::MouseEvent& e) override { if (fromChild (e)) owner.mouseDoubleClick (e); }
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
        {
            if (fromChild (e))
                owner.mouseWheelMove (e, w);
        }
        void mouseMagnify (const juce::MouseEvent& e, float scale) override
        {
            if (fromChild (e))
                owner.mouseMagnify (e, scale);
        }

        UIContainer& owner;
    };

    ChildMouseForwarder childMouseForwarder { *this };
};
