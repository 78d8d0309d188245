/*
 * Maps a UI type code to a newly made container. It casts the generic parameters to the kinds each
 * container takes and checks that codes needing extra parameters got them. Every result is stamped
 * with the builder's display cells before it is handed over. A failed cast gives a null pointer
 * rather than an error, so a parameter of the wrong kind reaches the container as null.
 * sortFilterParameters is a separate static helper that splits a flat list into two filters by
 * parameter kind.
 */
#include "ContainerBuilder.h"

#include "BitFlagsGroupContainer.h"
#include "DoubleSliderContainer.h"
#include "DropdownListContainer.h"
#include "KnobContainer.h"
#include "LEDContainer.h"
#include "OnOffContainer.h"
#include "OnOffGroupContainer.h"
#include "PeakMeterContainer.h"
#include "RadioContainer.h"
#include "SimpleButtonContainer.h"
#include "SliderContainer.h"
#include "WaveformKnobContainer.h"
#include "XYControlContainer.h"
#include "UITypeCodes.h"

#include <memory>
#include <stdexcept>

ContainerBuilder::ContainerBuilder (DisplayCellMap cells) : displayCells (cells)
{
}

// dynamic_cast yields null for a null input or for a parameter that is not a Parameter.
Parameter* ContainerBuilder::asParameter (ParameterBase* p)
{
    return dynamic_cast<Parameter*> (p);
}

ParameterUI* ContainerBuilder::asUI (ParameterBase* p)
{
    return dynamic_cast<ParameterUI*> (p);
}

// A null container passes through as null; otherwise the caller takes ownership of the released
// pointer.
UIContainer* ContainerBuilder::handOver (std::unique_ptr<UIContainer> made) const
{
    if (made != nullptr)
        made->displayCells = displayCells;
    return made.release();
}

void ContainerBuilder::requireExtras (const std::vector<ParameterBase*>& extraParameters, size_t count)
{
    if (extraParameters.size() < count)
        throw std::out_of_range ("invalid vector subscript");
}

UIContainer* ContainerBuilder::createContainer (ParameterBase* parameter, std::string name, unsigned typeCode,
                                                std::vector<ParameterBase*> extraParameters, std::vector<std::string> options,
                                                std::vector<juce::Colour> colours)
{
    // Each case builds into this owner so that anything made leaves through handOver; the name,
    // options and colours were taken by value and are moved in.
    std::unique_ptr<UIContainer> made;
    switch (typeCode)
    {
        case UIType::Slider:
            made = std::make_unique<SliderContainer> (asParameter (parameter), std::move (name), std::move (options));
            break;

        case UIType::DoubleSlider:
        {
            requireExtras (extraParameters, 1);
            auto container = std::make_unique<DoubleSliderContainer> (asParameter (parameter), asParameter (extraParameters[0]),
                                                                      std::move (name));
            // A shorter colour list leaves the remaining segments in their default colours.
            auto& segments = container->view->segmentColours;
            // Example: two colours over three default segments replace segments 0 and 1; four
            // colours replace all three and append the fourth.
            for (size_t i = 0; i < colours.size(); ++i)
            {
                if (i < segments.size())
                    segments[i] = colours[i];
                else
                    segments.push_back (colours[i]);
            }
            made = std::move (container);
            break;
        }

        case UIType::Knob:
        {
            auto knob = std::make_unique<KnobContainer> (asParameter (parameter), std::move (name), std::move (options));
            // Feedback comes from the first extra as a ParameterUI; further extras are ignored,
            // and a first extra of another kind leaves feedback null.
            if (! extraParameters.empty())
                knob->feedback = asUI (extraParameters[0]);
            made = std::move (knob);
            break;
        }

        case UIType::WaveformKnob:
            // Without a waveform list the knob has no waveforms to name.
            made = std::make_unique<WaveformKnobContainer> (asParameter (parameter), std::move (name),
                                                            options.empty() ? std::string() : options[0]);
            break;

        case UIType::OnOff:
            made = std::make_unique<OnOffContainer> (asParameter (parameter), std::move (name), std::move (options));
            break;

        case UIType::OnOffGroup:
        {
            // The main parameter is switch 0 and the extras follow in order, so N extras give N +
            // 1 switches.
            std::vector<Parameter*> switches { asParameter (parameter) };
            for (auto* extra : extraParameters)
                switches.push_back (asParameter (extra));
            made = std::make_unique<OnOffGroupContainer> (std::move (switches), std::move (name), std::move (options));
            break;
        }

        case UIType::BitFlagsGroup:
            made = std::make_unique<BitFlagsGroupContainer> (asParameter (parameter), std::move (name), std::move (options));
            break;

        case UIType::SimpleButton:
            made = std::make_unique<SimpleButtonContainer> (asParameter (parameter), std::move (name));
            break;

        case UIType::XYControl:
            requireExtras (extraParameters, 1);
            made = std::make_unique<XYControlContainer<XYControlView>> (asParameter (parameter), asParameter (extraParameters[0]),
                                                                        std::move (name));
            break;

        case UIType::Radio:
            made = std::make_unique<RadioContainer> (asParameter (parameter), std::move (name), std::move (options));
            break;

        case UIType::PeakMeter:
            made = std::make_unique<PeakMeterContainer> (asUI (parameter), std::move (name));
            break;

        case UIType::LED:
            made = std::make_unique<LEDContainer> (asUI (parameter), std::move (name));
            break;

        case UIType::DropdownList:
            // The list is the only container given its parameter uncast.
            made = std::make_unique<DropdownListContainer> (parameter, std::move (name), std::move (options), std::move (colours));
            break;

        default:
            // A code outside the catalogue makes nothing.
            return nullptr;
    }
    return handOver (std::move (made));
}

std::pair<FilterParameters, FilterParameters> ContainerBuilder::sortFilterParameters (ParameterBase* parameter,
                                                                                      const std::vector<ParameterBase*>& extras)
{
    std::pair<FilterParameters, FilterParameters> filters;
    // Fills a role in the first filter while that slot is empty, else writes the second filter's
    // slot. With three of one role the last wins: frequencies A, B, C give A to the first filter
    // and C to the second.
    auto place = [&filters] (Parameter* FilterParameters::*role, Parameter* p) {
        if (filters.first.*role == nullptr)
            filters.first.*role = p;
        else
            filters.second.*role = p;
    };

    std::vector<ParameterBase*> all { parameter };
    all.insert (all.end(), extras.begin(), extras.end());
    for (auto* entry : all)
    {
        auto* p = asParameter (entry);
        // Null entries and entries that are not Parameters are skipped.
        if (p == nullptr)
            continue;
        if (p->kind == Bool)
            place (&FilterParameters::filterSwitch, p);
        else if (p->kind == Frequency)
            place (&FilterParameters::frequency, p);
        else if (p->kind == Decibels)
            place (p->id.find ("Res") != std::string::npos ? &FilterParameters::resonance : &FilterParameters::gain, p);
    }
    return filters;
}
