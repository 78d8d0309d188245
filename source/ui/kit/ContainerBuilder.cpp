#include "ContainerBuilder.h"

#include "../views/SampleViewContainer.h"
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
#include "../views/ADSRContainer.h"
#include "../views/CurveSequencerContainer.h"
#include "../views/SimpleCurveContainer.h"
#include "../views/FilterContainer.h"
#include "../views/CompressorViewContainer.h"
#include "../views/DoubleFilterContainer.h"
#include "../views/MultibandCompressorContainer.h"
#include "../views/TableWaveshaperViewContainer.h"
#include "../views/WaveshaperViewContainer.h"
#include "../views/WavetableViewContainer.h"

#include <memory>
#include <stdexcept>

namespace
{
Parameter* asParameter (ParameterBase* p)
{
    return dynamic_cast<Parameter*> (p);
}

ParameterUI* asUI (ParameterBase* p)
{
    return dynamic_cast<ParameterUI*> (p);
}
} // namespace

void ContainerBuilder::requireExtras (const std::vector<ParameterBase*>& extraParameters, size_t count)
{
    if (extraParameters.size() < count)
        throw std::out_of_range ("invalid vector subscript");
}

UIContainer* ContainerBuilder::createContainer (ParameterBase* parameter, std::string name, unsigned typeCode,
                                                std::vector<ParameterBase*> extraParameters, std::vector<std::string> options,
                                                std::vector<juce::Colour> colours)
{
    std::unique_ptr<UIContainer> made;
    switch (typeCode)
    {
        case 0:
            made = std::make_unique<SliderContainer> (asParameter (parameter), std::move (name), std::move (options));
            break;

        case 1:
        {
            requireExtras (extraParameters, 1);
            auto container = std::make_unique<DoubleSliderContainer> (asParameter (parameter), asParameter (extraParameters[0]),
                                                                      std::move (name));
            // A shorter colour list leaves the remaining segments in their default colours.
            auto& segments = container->view->segmentColours;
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

        case 2:
        {
            auto knob = std::make_unique<KnobContainer> (asParameter (parameter), std::move (name), std::move (options));
            if (! extraParameters.empty())
                knob->feedback = asUI (extraParameters[0]);
            made = std::move (knob);
            break;
        }

        case 3:
            // Without a waveform list the knob has no waveforms to name.
            made = std::make_unique<WaveformKnobContainer> (asParameter (parameter), std::move (name),
                                                            options.empty() ? std::string() : options[0]);
            break;

        case 4:
            made = std::make_unique<OnOffContainer> (asParameter (parameter), std::move (name), std::move (options));
            break;

        case 5:
        {
            std::vector<Parameter*> switches { asParameter (parameter) };
            for (auto* extra : extraParameters)
                switches.push_back (asParameter (extra));
            made = std::make_unique<OnOffGroupContainer> (std::move (switches), std::move (name), std::move (options));
            break;
        }

        case 6:
            made = std::make_unique<BitFlagsGroupContainer> (asParameter (parameter), std::move (name), std::move (options));
            break;

        case 7:
            made = std::make_unique<SimpleButtonContainer> (asParameter (parameter), std::move (name));
            break;

        case 8:
            requireExtras (extraParameters, 1);
            made = std::make_unique<XYControlContainer<XYControlView>> (asParameter (parameter), asParameter (extraParameters[0]),
                                                                        std::move (name));
            break;

        case 11:
            requireExtras (extraParameters, 1);
            made = std::make_unique<FilterContainer> (asParameter (parameter), asParameter (extraParameters[0]), std::move (name));
            break;
        case 12:
        {
            auto [first, second] = sortFilterParameters (parameter, extraParameters);
            made = std::make_unique<DoubleFilterContainer> (first, second, std::move (name));
            break;
        }

        case 13:
            made = std::make_unique<RadioContainer> (asParameter (parameter), std::move (name), std::move (options));
            break;

        case 14:
            made = std::make_unique<PeakMeterContainer> (asUI (parameter), std::move (name));
            break;

        case 15:
            made = std::make_unique<LEDContainer> (asUI (parameter), std::move (name));
            break;

        case 16:
            made = std::make_unique<DropdownListContainer> (parameter, std::move (name), std::move (options), std::move (colours));
            break;

        case 20:
        {
            // Sixteen step values, the main parameter among them.
            requireExtras (extraParameters, 15);
            std::vector<ParameterBase*> extras;
            for (auto* extra : extraParameters)
                extras.push_back (asParameter (extra));
            made = std::make_unique<CurveSequencerContainer> (asParameter (parameter), std::move (extras), std::move (name));
            break;
        }

        case 24:
        {
            std::vector<ParameterBase*> extras;
            for (auto* extra : extraParameters)
                extras.push_back (asParameter (extra));
            made = std::make_unique<ADSRContainer> (asParameter (parameter), std::move (extras), std::move (name));
            break;
        }

        case 28:
        {
            // Extras beyond the second are ignored.
            auto* display = extraParameters.size() >= 1 ? asUI (extraParameters[0]) : nullptr;
            auto* mode = extraParameters.size() >= 2 ? asParameter (extraParameters[1]) : nullptr;
            made = std::make_unique<SimpleCurveContainer> (asParameter (parameter), std::move (name), display, mode);
            break;
        }
        case 31:
            made = std::make_unique<SampleViewContainer> (asUI (parameter), std::move (extraParameters), std::move (name));
            break;

        case 21:
            // Exactly one extra is not a form of this view: the second is required as well.
            if (extraParameters.empty())
            {
                made = std::make_unique<WaveshaperViewContainer> (asParameter (parameter), nullptr, nullptr, std::move (name));
                break;
            }
            requireExtras (extraParameters, 2);
            made = std::make_unique<WaveshaperViewContainer> (asParameter (parameter), asParameter (extraParameters[0]),
                                                              asParameter (extraParameters[1]), std::move (name));
            break;

        case 26:
            requireExtras (extraParameters, 1);
            made = std::make_unique<WavetableViewContainer> (asParameter (parameter), asParameter (extraParameters[0]), std::move (name));
            break;

        case 27:
            requireExtras (extraParameters, 2);
            made = std::make_unique<TableWaveshaperViewContainer> (asParameter (parameter), asParameter (extraParameters[0]),
                                                                   asParameter (extraParameters[1]), std::move (name));
            break;

        case 29:
            requireExtras (extraParameters, 2);
            made = std::make_unique<CompressorViewContainer> (asUI (parameter), asParameter (extraParameters[0]),
                                                              asParameter (extraParameters[1]), std::move (name));
            break;

        case 30:
            made = std::make_unique<MultibandCompressorContainer> (asUI (parameter), std::move (extraParameters), std::move (name));
            break;

        default:
            // Codes 9 to 12 and 17 to 31 belong to the special views, which add their own cases.
            return nullptr;
    }
    return made.release();
}

std::pair<FilterParameters, FilterParameters> ContainerBuilder::sortFilterParameters (ParameterBase* parameter,
                                                                                      const std::vector<ParameterBase*>& extras)
{
    std::pair<FilterParameters, FilterParameters> filters;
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
