/*
 * Lays out up to three level bands side by side and feeds each one its parameters and display
 * values. The constructor builds a band for each complete pair of extra parameters. attach or
 * attachWithCells then gives each band a pointer into the main entry's published display values,
 * binds it to the tree and passes on the delegate. Accent colour, greying and refresh are
 * forwarded to every band.
 */
#include "MultibandCompressorContainer.h"

namespace
{
const char* const bandNames[] = { "LOW", "MID", "HIGH" };
constexpr size_t bandCount = 3;
} // namespace

MultibandCompressorContainer::MultibandCompressorContainer (ParameterUI* levels, std::vector<ParameterBase*> extras,
                                                            std::string containerName)
    : UIContainer (levels, std::move (containerName)), extraParameters (std::move (extras))
{
    needsRefresh = true;
    // Band j takes extras 2j and 2j+1. With five extras the loop stops after two bands, since
    // 2*2+1 is not below 5.
    for (size_t j = 0; j < bandCount && 2 * j + 1 < extraParameters.size(); ++j)
    {
        auto band = std::make_unique<MultibandCompressorBandContainer> (dynamic_cast<Parameter*> (extraParameters[2 * j]),
                                                                        dynamic_cast<Parameter*> (extraParameters[2 * j + 1]),
                                                                        bandNames[j]);
        addAndMakeVisible (*band);
        bands.push_back (std::move (band));
    }
}

void MultibandCompressorContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    attachWithCells (tree, displayCells);
}

void MultibandCompressorContainer::attachWithCells (juce::AudioProcessorValueTreeState& tree, const DisplayCellMap& cells)
{
    std::atomic<float>* values = parameter != nullptr ? cells.cellsFor (parameter->index).values : nullptr;
    const int valueCount = parameter != nullptr ? parameter->displayValueCount : 0;
    for (size_t j = 0; j < bands.size(); ++j)
    {
        auto& band = *bands[j];
        // A band whose two values the entry does not publish shows no level.
        if (values != nullptr && (int) (2 * j + 2) <= valueCount)
            band.displayValues = values + 2 * j;
        band.attach (tree);
        band.delegate = delegate;
    }
}

void MultibandCompressorContainer::setAccentColour (juce::Colour colour)
{
    for (auto& band : bands)
        band->setAccentColour (colour);
}

void MultibandCompressorContainer::setGreyedOut (bool shouldBeGreyedOut)
{
    UIContainer::setGreyedOut (shouldBeGreyedOut);
    for (auto& band : bands)
        band->setGreyedOut (shouldBeGreyedOut);
}

void MultibandCompressorContainer::refresh()
{
    for (auto& band : bands)
        band->refresh();
}

void MultibandCompressorContainer::resized()
{
    UIContainer::resized();
    if (bands.empty())
        return;
    // Each band gets a third of the width whatever the band count: 300 pixels with two bands gives
    // two 100-pixel bands and an empty right third.
    const float w = (float) getWidth() / (float) bandCount;
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i]->setBounds ((int) ((float) i * w), 0, (int) w, getHeight());
}
