#pragma once

#include "ui/kit/ParameterListenerBinding.h"
#include "ui/kit/SliderContainer.h"
#include "ui/kit/UIContainer.h"
#include "ADSRShape.h"

#include <memory>
#include <string>
#include <vector>

// The envelope editor: attack, decay, sustain and release as four vertical sliders with the
// envelope's outline drawn over them, and any further parameters (a velocity amount) as sliders
// beside them. A right click offers the parameter of the column under the pointer to the control
// editor.
//
// The outline follows the four envelope sliders as the user moves them, and host automation at
// the next refresh: a parameter listener only stores the new values, and refresh turns them into
// proportions on the message thread. With fewer than four parameters there is no outline.
class ADSRContainer : public UIContainer
{
public:
    // The main parameter (attack) followed by the extras (decay, sustain, release, then any more).
    ADSRContainer (ParameterBase* mainParameter, std::vector<ParameterBase*> extraParameters, std::string containerName);
    ~ADSRContainer() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;

    bool hasShape() const noexcept { return parameters.size() >= envelopeSliderCount; }

    static constexpr size_t envelopeSliderCount = 4;

    // Main parameter first; not owned.
    std::vector<ParameterBase*> parameters;
    // One per parameter, in the same order.
    std::vector<std::unique_ptr<SliderContainer>> sliders;
    std::unique_ptr<ADSRShape> shape;

private:
    // Takes the four envelope sliders' positions as the outline's proportions.
    void updateShapeFromSliders();

    // Host changes of the four envelope parameters, applied at refresh.
    ParameterListenerBinding envelopeBinding;
};
