/*
 * Maps each view type code to its container, first checking how many extra parameters that view
 * needs and converting the main and extra parameters to the form its constructor takes. Each built
 * container is held in a unique_ptr and passed through handOver on return. The mutable panel with
 * too few extras returns null without building anything. Codes not listed here go to the base
 * builder unchanged, and its result is returned directly.
 */
#include "ViewContainerBuilder.h"

#include "ADSRContainer.h"
#include "CompressorViewContainer.h"
#include "CurveSequencerContainer.h"
#include "DoubleFilterContainer.h"
#include "FilterContainer.h"
#include "FireflyViewContainer.h"
#include "GranulizerViewContainer.h"
#include "MultiOscilloscopeContainer.h"
#include "MultibandCompressorContainer.h"
#include "MutableContainer.h"
#include "PhaserViewContainer.h"
#include "SampleViewContainer.h"
#include "SimpleCurveContainer.h"
#include "StepSequencerContainer.h"
#include "TableWaveshaperViewContainer.h"
#include "TimeStopXYControlContainer.h"
#include "WaveshaperViewContainer.h"
#include "WavetableViewContainer.h"
#include "XYMidiContainer.h"

#include <memory>

UIContainer* ViewContainerBuilder::createContainer (ParameterBase* parameter, std::string name, unsigned typeCode,
                                                    std::vector<ParameterBase*> extraParameters,
                                                    std::vector<std::string> options, std::vector<juce::Colour> colours)
{
    // Owns the new container until handOver at the end; only the cases that break out reach that
    // call.
    std::unique_ptr<UIContainer> made;
    switch (typeCode)
    {
        case UIType::TimeStopXYControl:
            // The extras are the y axis and then the trigger, matching the order of the
            // container's constructor.
            requireExtras (extraParameters, 2);
            made = std::make_unique<TimeStopXYControlContainer> (asParameter (parameter), asParameter (extraParameters[0]),
                                                                 asParameter (extraParameters[1]), std::move (name));
            break;

        case UIType::XYMidi:
            // With a single extra the pad has no hold switch and never springs back.
            requireExtras (extraParameters, 1);
            // A third argument is passed only when a second extra exists.
            made = std::make_unique<XYMidiContainer> (asParameter (parameter), asParameter (extraParameters[0]),
                                                      extraParameters.size() >= 2 ? asParameter (extraParameters[1]) : nullptr,
                                                      std::move (name));
            break;

        case UIType::Filter:
            requireExtras (extraParameters, 1);
            made = std::make_unique<FilterContainer> (asParameter (parameter), asParameter (extraParameters[0]), std::move (name));
            break;

        case UIType::DoubleFilter:
        {
            // sortFilterParameters decides which of the main and extra parameters become the first
            // and second filter; no extra count is checked here.
            auto [first, second] = sortFilterParameters (parameter, extraParameters);
            made = std::make_unique<DoubleFilterContainer> (first, second, std::move (name));
            break;
        }

        case UIType::MultiOscilloscope:
            // Only the main parameter is used, so any extras are dropped.
            made = std::make_unique<MultiOscilloscopeContainer> (asUI (parameter), std::move (name));
            break;

        case UIType::GranulizerView:
            made = std::make_unique<GranulizerViewContainer> (asUI (parameter), std::move (name));
            break;

        case UIType::StepSequencer:
        {
            // Each extra becomes one step, in the given order. No minimum is checked, so an empty
            // list reaches the container.
            std::vector<Parameter*> steps;
            for (auto* extra : extraParameters)
                steps.push_back (asParameter (extra));
            made = std::make_unique<StepSequencerContainer> (asParameter (parameter), std::move (steps), std::move (name));
            break;
        }

        case UIType::CurveSequencer:
        {
            // Sixteen step values, the main parameter among them.
            requireExtras (extraParameters, 15);
            // The converted extras are stored as ParameterBase*; the main parameter is passed
            // separately, not in this list.
            std::vector<ParameterBase*> extras;
            for (auto* extra : extraParameters)
                extras.push_back (asParameter (extra));
            made = std::make_unique<CurveSequencerContainer> (asParameter (parameter), std::move (extras), std::move (name));
            break;
        }

        case UIType::WaveshaperView:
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

        case UIType::PhaserView:
            requireExtras (extraParameters, 1);
            made = std::make_unique<PhaserViewContainer> (asParameter (parameter), asParameter (extraParameters[0]), std::move (name));
            break;

        case UIType::MutablePanel:
        {
            // The panel binds three parameters: with fewer it is refused.
            if (extraParameters.size() < 2)
                return nullptr;
            // The main parameter goes first, then the extras in order, so the panel always holds
            // at least three.
            std::vector<Parameter*> panel { asParameter (parameter) };
            for (auto* extra : extraParameters)
                panel.push_back (asParameter (extra));
            made = std::make_unique<MutableContainer> (std::move (panel), std::move (name));
            break;
        }

        case UIType::Envelope:
        {
            // The envelope takes any number of extras, including none.
            std::vector<ParameterBase*> extras;
            for (auto* extra : extraParameters)
                extras.push_back (asParameter (extra));
            made = std::make_unique<ADSRContainer> (asParameter (parameter), std::move (extras), std::move (name));
            break;
        }

        case UIType::FireflyView:
            made = std::make_unique<FireflyViewContainer> (asUI (parameter), std::move (name));
            break;

        case UIType::WavetableView:
            requireExtras (extraParameters, 1);
            made = std::make_unique<WavetableViewContainer> (asParameter (parameter), asParameter (extraParameters[0]), std::move (name));
            break;

        case UIType::TableWaveshaperView:
            requireExtras (extraParameters, 2);
            made = std::make_unique<TableWaveshaperViewContainer> (asParameter (parameter), asParameter (extraParameters[0]),
                                                                   asParameter (extraParameters[1]), std::move (name));
            break;

        case UIType::SimpleCurve:
        {
            // Extras beyond the second are ignored.
            auto* display = extraParameters.size() >= 1 ? asUI (extraParameters[0]) : nullptr;
            // The mode parameter is passed only when a second extra exists; otherwise it is null.
            auto* mode = extraParameters.size() >= 2 ? asParameter (extraParameters[1]) : nullptr;
            made = std::make_unique<SimpleCurveContainer> (asParameter (parameter), std::move (name), display, mode);
            break;
        }

        case UIType::CompressorView:
            requireExtras (extraParameters, 2);
            made = std::make_unique<CompressorViewContainer> (asUI (parameter), asParameter (extraParameters[0]),
                                                              asParameter (extraParameters[1]), std::move (name));
            break;

        case UIType::MultibandCompressor:
            // The extras reach this container unconverted, as the original ParameterBase pointers.
            made = std::make_unique<MultibandCompressorContainer> (asUI (parameter), std::move (extraParameters), std::move (name));
            break;

        case UIType::SampleView:
            made = std::make_unique<SampleViewContainer> (asUI (parameter), std::move (extraParameters), std::move (name));
            break;

        default:
            // The kit's own codes, and nothing for a code outside the catalogue.
            return ContainerBuilder::createContainer (parameter, std::move (name), typeCode, std::move (extraParameters),
                                                      std::move (options), std::move (colours));
    }
    // Every case that breaks out of the switch ends here with a built container.
    return handOver (std::move (made));
}
