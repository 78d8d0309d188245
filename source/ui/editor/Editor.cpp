/*
 * Builds the plug-in window and keeps it in step with the processor. The constructor takes the
 * design and the builder, creates a container for each described parameter and places it in the
 * section that lists it, colours the destination lists, wires the header to the preset manager and
 * chooses a size; only the selected page's sections are attached at first, the others when their
 * page is first shown. Parameter changes from any thread only store values and set dirty flags in
 * the rules, and the timer on the message thread applies those rules, refreshes flagged containers
 * and updates the preset header. This editor's metrics are written back to the shared kit values
 * before each layout, paint and timer tick.
 */
#include "Editor.h"

#include "engine/DSPKernel.h"
#include "presets/PresetManager.h"
#include "processor/ModulationDestinations.h"
#include "processor/PluginProcessor.h"
#include "ui/kit/ContainerBuilder.h"
#include "ui/kit/ControlEditorOverlay.h"
#include "ui/kit/DropdownListContainer.h"
#include "ui/kit/OnOffContainer.h"
#include "ui/kit/Page.h"
#include "ui/kit/PeakMeterContainer.h"
#include "ui/kit/RadioContainer.h"
#include "ui/kit/Section.h"
#include "ui/kit/SliderContainer.h"
#include "ui/kit/UIScaleMetrics.h"
#include "ui/views/PresetBrowser.h"
#include "PluginHeader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kControlEditorOpacity = 0.95f;
// The control editor overlay gets this many panels, added one after another in the constructor.
constexpr int kControlEditorRows = 2;

// Units of a 360th of the default height.
constexpr float kUnitsPerHeight = 360.0f;
// All layout sizes scale with height: at a height of 720, one unit is 2 pixels, so the header is
// 70 pixels and the margin 4.4.
constexpr float kStrokeUnits = 1.5f;
constexpr float kFontUnits = 20.0f;
constexpr float kMarginUnits = 2.2f;
constexpr float kHeaderUnits = 35.0f;
constexpr float kPageSelectorUnits = 25.0f;
constexpr float kKeyboardUnits = 50.0f;
// The default size's share of the main display's width at most.
constexpr float kDisplayShare = 0.8f;

// The parameter ids are held as UTF-8 std::strings; this makes the juce::String key that the value
// tree state uses.
juce::String idOf (const ParameterBase& p)
{
    return juce::String (juce::CharPointer_UTF8 (p.id.c_str()));
}
} // namespace

// Falls back to 0 when there is no primary display, which chooseInitialSize reads as no display
// limit.
std::function<int()> Editor::mainDisplayWidth = [] {
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea.getWidth();
    return 0;
};

Editor::Editor (PluginProcessor& p, PluginDesign* d, ContainerBuilder* b)
    : juce::AudioProcessorEditor (p), processor (p), design (d), metrics (UIScaleMetrics::capture())
{
    // The builder is owned only for the duration of the constructor and is deleted once every
    // container has been built.
    std::unique_ptr<ContainerBuilder> builder (b);
    // The containers read the engine through the kernel's display cells, which live as long as the
    // processor.
    builder->displayCells = DisplayCellMap (processor.kernel->displayValues, processor.kernel->modulatedFlags);

    controlEditorOverlay = std::make_unique<ControlEditorOverlay>();
    controlEditorOverlay->opacity = kControlEditorOpacity;
    for (int row = 0; row < kControlEditorRows; ++row)
        controlEditorOverlay->addPanel();
    pageSelector = std::make_unique<PageSelector> (this);

    // Cleared again by stopListening, so the kernel fills the display cells only while an editor
    // is open.
    processor.kernel->displayEnabled.store (true);
    presetManager = processor.presetManager.get();

    // The design must be built before the header and pages are read from it.
    design->build (processor.productCode);
    header = design->header.get();
    header->browser->categoriesSelector.setSelectedCategories (presetManager->selectedCategories);

    auto& list = *processor.kernel->getParameterList();
    for (size_t i = 0; i < list.size(); ++i)
        buildContainer ((int) i, *list.byIndex[i], *builder);

    // Runs after every container has been added, so each section sets colour and visibility over
    // its full set of controls.
    for (auto* page : design->pages)
        for (auto& item : page->items)
            item.section->applyColourAndVisibility();

    // Must follow the build loop, which copies each section's colour into its controls'
    // descriptions; the destination colours are read from those descriptions.
    colourDestinationLists();

    header->presetManager = presetManager;
    header->setPresetName (currentPresetName());
    header->delegate = this;

    builder.reset();

    enableRules = design->getEnableRules();
    switchRules = design->getSwitchRules();

    // A refresh rate of 30 gives a 33 ms timer interval, since the integer division drops the
    // remainder; a rate below 1 leaves the timer stopped.
    const int rate = design->getRefreshRate();
    if (rate < 1)
        stopTimer();
    else
        startTimer (1000 / rate);

    addAndMakeVisible (*header);

    std::vector<std::string> names;
    for (auto* page : design->pages)
    {
        addAndMakeVisible (*page);
        names.push_back (page->name);
    }
    // The page selector is shown only when there are two or more pages; with one page it is never
    // added.
    if (design->pages.size() >= 2)
    {
        pageSelector->setPages (names, processor.selectedPage);
        addAndMakeVisible (*pageSelector);
    }

    const int selected = processor.selectedPage;
    // Only the selected page's sections become children now; pageSelected attaches the other
    // pages' sections when each is first chosen.
    for (size_t i = 0; i < design->pages.size(); ++i)
    {
        auto* page = design->pages[i];
        if ((int) i == selected)
            for (auto& item : page->items)
                page->addAndMakeVisible (*item.section);
        page->setVisible ((int) i == selected);
    }

    // The overlays are added after the pages, so they sit in front of them; they start hidden.
    for (juce::Component* overlay : { static_cast<juce::Component*> (controlEditorOverlay.get()),
                                      static_cast<juce::Component*> (header->browser),
                                      static_cast<juce::Component*> (header->overlaysManager.alertOverlay.get()) })
    {
        addAndMakeVisible (*overlay);
        overlay->setVisible (false);
    }

    header->browser->setDirectories (std::vector<PresetObject*> (presetManager->directories.begin(), presetManager->directories.end()));
    header->browser->showFilter (presetManager->selectedDirectory, presetManager->searchText);
    header->setPresetList (presetManager->getFilteredPresets());

    // constructionComplete is set only afterwards, so any resized() triggered while the size is
    // being chosen does not write to the processor's stored editor size.
    chooseInitialSize();
    refreshPresetList();
    constructionComplete = true;
}

Editor::~Editor()
{
    // stopListening may already have run in the derived destructor; a second call does no harm.
    stopListening();
    // The containers are destroyed before the design whose sections show them.
    containers.clear();
    design.reset();
    pageSelector.reset();
    controlEditorOverlay.reset();
}

void Editor::buildContainer (int index, ParameterBase& parameter, ContainerBuilder& builder)
{
    auto& description = design->controls[index];
    // A negative uiType means the parameter has no control, so no container is made for it.
    if (description.uiType < 0)
        return;

    auto& list = *processor.kernel->getParameterList();
    std::vector<ParameterBase*> extras;
    for (int e : description.extraParameterIndices)
        extras.push_back (list.byIndex.at ((size_t) e));

    auto options = description.optionNames;
    // A dropdown whose description lists no options takes its parameter's choices, and a parameter
    // that has destinations is remembered so that colourDestinationLists can colour its entries.
    if (description.uiType == UIType::DropdownList && options.empty())
    {
        if (auto* p = dynamic_cast<Parameter*> (&parameter))
        {
            options = p->choices;
            if (p->destinations != nullptr)
                destinationLists.push_back (p);
        }
    }

    std::unique_ptr<UIContainer> container (builder.createContainer (&parameter, description.label, description.uiType, extras,
                                                                     options, description.optionColours));
    // The builder may decline a parameter; nothing is stored or placed in that case.
    if (container == nullptr)
        return;

    container->delegate = this;
    container->attach (*processor.valueTreeState);
    container->connectors = description.connectors;
    auto* placed = container.get();
    containers[index] = std::move (container);

    // The break leaves only this page's item loop, so on each page the first section whose indices
    // list this control receives the container, and the control and its extra parameters take that
    // section's colour.
    for (auto* page : design->pages)
    {
        for (auto& item : page->items)
        {
            auto* section = item.section;
            const auto indices = section->getParameterIndices();
            if (std::find (indices.begin(), indices.end(), index) == indices.end())
                continue;
            section->addContainer (index, placed);
            design->controls[index].colour = section->colour;
            for (int e : design->controls[index].extraParameterIndices)
                design->controls[e].colour = section->colour;
            break;
        }
    }
}

void Editor::colourDestinationLists()
{
    auto& list = *processor.kernel->getParameterList();
    for (auto* parameter : destinationLists)
    {
        std::vector<juce::Colour> colours;
        // An entry named like a parameter id takes that control's colour; any other entry gets the
        // design's colour for that name.
        for (const auto& entry : parameter->destinations->entries)
        {
            const auto named = std::find_if (list.byIndex.begin(), list.byIndex.end(),
                                             [&entry] (ParameterBase* p) { return p != nullptr && p->id == entry.name; });
            if (named != list.byIndex.end())
                colours.push_back (design->controls[(*named)->index].colour);
            else
                colours.push_back (design->colourForName (entry.name));
        }
        const auto found = containers.find (parameter->index);
        // The colours are worked out even for a parameter without a container, but they are only
        // applied to a dropdown container.
        if (found == containers.end())
            continue;
        if (auto* dropdown = dynamic_cast<DropdownListContainer*> (found->second.get()))
            dropdown->setItemColours (colours);
    }
}

void Editor::chooseInitialSize()
{
    const float width = (float) design->width;
    const float height = (float) design->height;

    setResizable (false, true);
    // With a 1000x500 design and scales 0.5..2, the limits run from 500x250 to 2000x1000.
    setResizeLimits ((int) (width * design->minScale), (int) (height * design->minScale), (int) (width * design->maxScale),
                     (int) (height * design->maxScale));

    float w = width;
    const int displayWidth = mainDisplayWidth ? mainDisplayWidth() : 0;
    // Continuing the 1000x500 design on a 1000-pixel display: w = min(1000, 800) = 800 and h = 500
    // * 800 / 1000 = 400, with the aspect ratio held at 2.
    if (displayWidth > 0)
        w = std::min (w, kDisplayShare * (float) displayWidth);
    const float h = height * w / width;
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio (std::max (0.0, (double) width / (double) height));

    // A size saved in the processor is restored as is, and the captured metrics are kept without
    // recomputing them.
    if (processor.hasEditorSize)
    {
        setSize ((int) processor.editorWidth, (int) processor.editorHeight);
        return;
    }

    // At h = 400, one unit is about 1.11 pixels, so the header is about 38.9 pixels; the page area
    // fraction is whatever height the header, the selector and the keyboard leave.
    const float unit = h / kUnitsPerHeight;
    metrics.referenceHeight = h;
    metrics.strokeUnit = kStrokeUnits * unit;
    metrics.fontUnit = kFontUnits * unit;
    metrics.margin = kMarginUnits * unit;
    metrics.headerHeight = kHeaderUnits * unit;
    metrics.pageSelectorHeight = design->pages.size() >= 2 ? kPageSelectorUnits * unit : 0.0f;
    metrics.keyboardHeight = processor.isInstrument() ? kKeyboardUnits * unit : 0.0f;
    metrics.pageAreaFraction = (h - metrics.headerHeight - metrics.pageSelectorHeight - metrics.keyboardHeight) / h;
    applyMetrics();

    setSize ((int) w, (int) h);
    processor.editorWidth = w;
    processor.editorHeight = h;
    processor.hasEditorSize = true;
}

void Editor::startListening()
{
    // Repeat calls do nothing until stopListening clears the flag.
    if (listening)
        return;
    listening = true;

    auto& list = *processor.kernel->getParameterList();
    for (auto* parameter : list.byIndex)
    {
        if (parameter == nullptr)
            continue;
        const auto id = idOf (*parameter);
        // Ids the value tree state does not know are skipped, so only host parameters are listened
        // to and later removed.
        if (processor.valueTreeState->getParameter (id) == nullptr)
            continue;
        processor.valueTreeState->addParameterListener (id, this);
        listenedIds.push_back (id);
    }

    // Read after registering: a change made in between is then recorded twice, never lost.
    for (auto* rule : enableRules)
    {
        for (auto& condition : rule->conditions)
            condition.currentValue.store ((int) std::lround (getParameterValue (condition.parameterIndex)));
        rule->dirty.store (true);
    }
    for (auto* rule : switchRules)
    {
        rule->currentValue.store ((int) std::lround (getParameterValue (rule->parameterIndex)));
        rule->dirty.store (true);
    }
    applyRules();
}

void Editor::stopListening()
{
    // The display flag is cleared first and the timer stopped before unregistering; listening is
    // reset so that startListening can register again.
    processor.kernel->displayEnabled.store (false);
    stopTimer();
    for (const auto& id : listenedIds)
        processor.valueTreeState->removeParameterListener (id, this);
    listenedIds.clear();
    listening = false;
}

void Editor::applyMetrics()
{
    UIScaleMetrics::apply (metrics);
}

void Editor::paint (juce::Graphics& g)
{
    // Writes this editor's scale into the shared kit values before painting, in case another
    // editor changed them.
    applyMetrics();
    g.fillAll (juce::Colour (0xff1d1d1d));
}

void Editor::resized()
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    metrics.currentHeight = H;
    applyMetrics();

    // Scales the reference layout: with a reference height of 400 and a window 600 tall, s = 1.5
    // and a 38.9-pixel header becomes about 58.
    const float s = H / metrics.referenceHeight;
    const float hd = s * metrics.headerHeight;
    const float sel = s * metrics.pageSelectorHeight;
    const float kb = s * metrics.keyboardHeight;

    if (header != nullptr)
        header->setBounds (0, 0, (int) W, (int) hd);
    for (auto* page : design->pages)
        page->setBounds (0, (int) (hd + sel), (int) W, (int) (H - hd - sel - kb));
    if (design->pages.size() >= 2)
        pageSelector->setBounds (0, (int) hd, (int) W, (int) sel);

    // The overlays cover the page selector and the pages but neither the header nor the keyboard
    // strip.
    const juce::Rectangle<int> overlayArea (0, juce::roundToInt (hd), juce::roundToInt (W), juce::roundToInt (H - hd - kb));
    controlEditorOverlay->setBounds (overlayArea);
    if (header != nullptr)
    {
        header->browser->setBounds (overlayArea);
        header->overlaysManager.alertOverlay->setBounds (overlayArea);
    }

    // The processor keeps the user's size only once construction has finished.
    if (constructionComplete)
    {
        processor.editorWidth = W;
        processor.editorHeight = H;
    }
}

void Editor::pageSelected (int pageIndex)
{
    for (size_t i = 0; i < design->pages.size(); ++i)
    {
        auto* page = design->pages[i];
        if ((int) i == pageIndex)
            for (auto& item : page->items)
                if (item.section->getParentComponent() != page)
                    page->addAndMakeVisible (*item.section);
        page->setVisible ((int) i == pageIndex);
    }
    processor.selectedPage = pageIndex;
}

void Editor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Truncated, unlike the rounding in startListening: 1.7 is stored as 1.
    const int value = (int) newValue;
    for (auto* rule : enableRules)
    {
        for (auto& condition : rule->conditions)
        {
            if (parameterIdMatches (parameterID, condition.parameterIndex))
            {
                condition.currentValue.store (value);
                rule->dirty.store (true);
                // Only the first condition of a rule that names this parameter is updated.
                break;
            }
        }
    }
    for (auto* rule : switchRules)
    {
        if (parameterIdMatches (parameterID, rule->parameterIndex))
        {
            rule->currentValue.store (value);
            rule->dirty.store (true);
            // This break ends the loop over switch rules, so only the first switch rule on this
            // parameter is updated.
            break;
        }
    }
}

void Editor::timerCallback()
{
    applyMetrics();

    // exchange(false) consumes each flag, so one change causes one refresh even if several ticks
    // follow.
    if (presetManager->listChanged.exchange (false))
        refreshPresetList();
    if (presetManager->headerRefresh.exchange (false))
        header->setPresetName (currentPresetName());

    header->setUndoEnabled (processor.undoManager.canUndo());
    header->setRedoEnabled (processor.undoManager.canRedo());

    for (auto& [index, container] : containers)
        if (container->needsRefresh)
            container->refresh();

    applyRules();
}

void Editor::applyRules()
{
    for (auto* rule : enableRules)
        applyEnableRule (*rule);
    for (auto* rule : switchRules)
        applySwitchRule (*rule);
}

void Editor::applyEnableRule (EnableRule& rule)
{
    // A rule is evaluated only after a change marks it dirty; its targets are greyed out while it
    // does not hold, and targets without a container are skipped.
    if (! rule.dirty.exchange (false))
        return;
    const bool holds = rule.holds();
    for (int index : rule.targetIndices)
    {
        const auto found = containers.find (index);
        if (found != containers.end())
            found->second->setGreyedOut (! holds);
    }
}

void Editor::applySwitchRule (SwitchRule& rule)
{
    if (! rule.dirty.exchange (false))
        return;
    const auto show = [this] (const std::vector<int>& group, bool visible) {
        for (int index : group)
        {
            const auto found = containers.find (index);
            if (found != containers.end())
                found->second->setVisible (visible);
        }
    };
    // Every group is hidden and then the chosen group shown; a value outside the group range, such
    // as 2 with two groups, leaves every group hidden.
    for (const auto& group : rule.groups)
        show (group, false);
    const int chosen = rule.currentValue.load();
    if (chosen >= 0 && chosen < (int) rule.groups.size())
        show (rule.groups[(size_t) chosen], true);
}

float Editor::getParameterValue (int parameterIndex)
{
    auto& list = *processor.kernel->getParameterList();
    // at() throws for an index outside the parameter list.
    const auto id = idOf (*list.byIndex.at ((size_t) parameterIndex));
    // The live value: the tree's own copy trails the parameters until its timer flushes them.
    if (auto* value = processor.valueTreeState->getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

void Editor::setParameterValue (int parameterIndex, float value)
{
    auto& list = *processor.kernel->getParameterList();
    const auto id = idOf (*list.byIndex.at ((size_t) parameterIndex));
    auto* parameter = processor.valueTreeState->getParameter (id);
    if (parameter == nullptr)
        return;
    const float normalised = parameter->convertTo0to1 (value);
    // The comparison is made on the normalised value, so setting the current value opens no undo
    // transaction.
    if (normalised == parameter->getValue())
        return;
    // Through the parameter, so that the host hears of it; the tree then records the change in
    // this transaction, and one undo restores it.
    processor.undoManager.beginNewTransaction();
    parameter->setValueNotifyingHost (normalised);
}

bool Editor::parameterIdMatches (const juce::String& parameterID, int parameterIndex)
{
    auto& list = *processor.kernel->getParameterList();
    return parameterID == list.byIndex.at ((size_t) parameterIndex)->id.c_str();
}

void Editor::showControlEditor (std::vector<ControlEditorItem> items)
{
    controlEditorOverlay->showItems (items, *processor.valueTreeState);
}

void Editor::refreshPresetList()
{
    header->setPresetList (presetManager->getFilteredPresets());
    if (auto* selected = presetManager->selectedPreset.load())
        header->browser->showPreset (selected);
}

void Editor::directorySelected (PresetObject* directory)
{
    presetManager->selectedDirectory = directory;
    refreshPresetList();
}

void Editor::presetSelected (Preset* preset)
{
    // If the load fails, the browser is left as it was.
    if (! presetManager->loadPreset (preset))
        return;
    if (auto* selected = presetManager->selectedPreset.load())
        header->browser->showPreset (selected);
}

void Editor::savePreset (Preset* preset)
{
    if (preset != nullptr)
        savePresetAs (preset->name, preset->categories);
}

void Editor::savePresetAs (juce::String name, std::vector<juce::String> categories)
{
    if (! presetManager->savePreset (name, std::move (categories)))
        return;
    header->setPresetList (presetManager->getFilteredPresets());
    // The lookup uses the upper-cased name.
    if (presetManager->selectPresetByName (name.toUpperCase(), true))
        if (auto* selected = presetManager->selectedPreset.load())
            header->browser->showPreset (selected);
}

void Editor::deletePreset (Preset* preset)
{
    // The preset object goes with its file; its folder stays.
    auto* folder = preset != nullptr ? preset->directory : nullptr;
    if (! presetManager->deletePreset (preset))
        return;
    header->setPresetList (presetManager->getFilteredPresets());
    // When the deletion leaves no current preset, the browser shows the deleted preset's folder
    // with no preset selected.
    if (presetManager->currentPreset.load() == nullptr)
        header->browser->showNoPreset (folder);
}

juce::String Editor::currentPresetName() const
{
    auto* current = presetManager->currentPreset.load();
    return current != nullptr ? current->name : juce::String ("DEFAULT");
}

void Editor::categoriesChanged (std::vector<juce::String> categories)
{
    presetManager->selectedCategories = std::move (categories);
    refreshPresetList();
}

void Editor::searchTextChanged (juce::String text)
{
    presetManager->searchText = std::move (text);
    refreshPresetList();
}

void Editor::favouritesChanged()
{
    // The list is refreshed before the favourites are saved.
    refreshPresetList();
    presetManager->saveFavourites();
}

void Editor::randomizeParameters()
{
    processor.randomizeParameters();
}

void Editor::undo()
{
    // Guarded, so an undo or redo request with an empty history does nothing.
    if (processor.undoManager.canUndo())
        processor.undoManager.undo();
}

void Editor::redo()
{
    if (processor.undoManager.canRedo())
        processor.undoManager.redo();
}

void Editor::presetBrowserClosed()
{
    // Favourites are reloaded by the processor when the browser closes, then the list is rebuilt
    // from them.
    processor.loadFavourites();
    refreshPresetList();
}

void Editor::applyControlLooks()
{
    for (auto& [index, container] : containers)
    {
        const auto found = design->controls.find (index);
        // Containers whose index has no control description are skipped.
        if (found == design->controls.end() || container == nullptr)
            continue;
        const auto& look = found->second.look;

        if (auto* toggle = dynamic_cast<OnOffContainer*> (container.get()))
        {
            if (look.recordIcon)
            {
                toggle->lookAndFeel.onText = {};
                toggle->lookAndFeel.offText = {};
                toggle->lookAndFeel.recordIcon = true;
                toggle->lookAndFeel.drawIcon = true;
                toggle->repaint();
            }
            if (look.squareSwitch)
                toggle->lookAndFeel.squareBox = true;
        }

        if (auto* radio = dynamic_cast<RadioContainer*> (container.get()))
        {
            if (look.radioIcons)
                radio->lookAndFeel.drawIcon = true;
            if (look.horizontalRadio || look.squareRadio)
            {
                // These flags can only be switched on here; a look never turns off horizontal or
                // square layout already set.
                radio->horizontal = radio->horizontal || look.horizontalRadio;
                radio->square = radio->square || look.squareRadio;
                radio->resized();
            }
        }

        if (auto* meter = dynamic_cast<PeakMeterContainer*> (container.get()))
        {
            auto& view = *meter->view;
            // Look fields that are not set keep the meter's current setting.
            view.stereo = look.meterStereo.value_or (view.stereo);
            view.fromBottom = look.meterFromBottom.value_or (view.fromBottom);
            view.decibels = look.meterDecibels.value_or (view.decibels);
            view.bipolar = look.meterBipolar.value_or (view.bipolar);
        }

        if (auto* slider = dynamic_cast<SliderContainer*> (container.get()); slider != nullptr && look.narrowSlider)
        {
            slider->narrow = true;
            slider->resized();
        }

        if (auto* list = dynamic_cast<DropdownListContainer*> (container.get()); list != nullptr && ! look.listArrows)
            list->setShowArrows (false);

        if (look.titleRow.has_value())
        {
            container->showLabel = *look.titleRow;
            // Hiding the title also zeroes the label row's height, so resized() gives that space
            // to the control.
            if (! *look.titleRow)
                container->labelRowHeight = 0.0f;
            container->titleLabel.setVisible (*look.titleRow);
            container->resized();
        }

        if (! look.bottomMargin)
        {
            container->marginBottom = false;
            container->resized();
        }

        if (look.accentColour.has_value())
            container->setAccentColour (*look.accentColour);
    }
}
