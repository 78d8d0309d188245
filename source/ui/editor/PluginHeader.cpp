/*
 * Builds and lays out the bar above the pages. It holds a logo, a name label with a new-version
 * notice over it, a centre block with the preset name between previous and next arrows, dice, undo
 * and redo buttons, and a maker logo. Clicks and the preset browser's callbacks are passed to the
 * delegate, which is checked for null at each call. The browser lives in overlaysManager and the
 * preset name toggles it. A worker thread asks for a newer version and reveals the notice through
 * the message thread; the destructor cancels and joins that thread.
 */
#include "PluginHeader.h"

#include "presets/PresetManager.h"
#include "ui/kit/UIScaleMetrics.h"
#include "ui/views/PresetBrowser.h"
#include "HeaderIcons.h"

#include <algorithm>

namespace
{
// Icons are drawn on a 100-pixel square, and the buttons rescale the images. The dice stroke comes
// to 100 / 30 × 1 ≈ 3.3 pixels, and the undo stroke to 5 pixels.
constexpr int kIconSize = 100;
constexpr float kDiceStroke = 1.0f;
constexpr float kUndoStroke = 1.5f;

void setImagesOf (juce::ImageButton& button, const juce::Image& image)
{
    // The same image is used for every state, with opacity 1 when normal, 0.9 under the mouse and
    // 0.6 while pressed, and no tint.
    button.setImages (true, true, true, image, 1.0f, juce::Colour (0x00000000), image, 0.9f, juce::Colour (0x00000000), image,
                      0.6f, juce::Colour (0x00000000));
}

void setColours (juce::TextButton& button, juce::uint32 fill, juce::uint32 fillWhileDown, juce::uint32 outline)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (fill));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (fillWhileDown));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (outline));
}

std::unique_ptr<Overlay> makeBrowser (PresetBrowserDelegate* delegate, bool usesPresetPacks, std::vector<juce::String> categories)
{
    auto browser = std::make_unique<PresetBrowser> (std::move (categories), usesPresetPacks);
    // The delegate is set before the browser is handed over as a plain Overlay.
    browser->delegate = delegate;
    return browser;
}
} // namespace

// The factory is static and assignable, so the fetcher type can be swapped before a header is
// built. startUpdateCheck falls back to WebUpdateFetcher when the factory is empty or returns
// null.
std::function<std::unique_ptr<UpdateFetcher>()> PluginHeader::makeUpdateFetcher = [] {
    return std::unique_ptr<UpdateFetcher> (std::make_unique<WebUpdateFetcher>());
};

PluginHeader::PluginHeader (juce::XmlElement* productLogoSvg, juce::Image image, juce::XmlElement* makerLogoSvg,
                            std::vector<juce::String> categories, bool usesPresetPacks, std::string identifier)
    : overlaysManager (makeBrowser (this, usesPresetPacks, std::move (categories))),
      browser (static_cast<PresetBrowser*> (overlaysManager.presetBrowser.get())),
      productIdentifier (std::move (identifier)),
      headerImage (std::move (image))
{
    // The left logo lies under every other child; only one of the two logo buttons is ever shown.
    if (productLogoSvg != nullptr)
    {
        productLogo = juce::Drawable::createFromSVG (*productLogoSvg);
        productLogoButton.setImages (productLogo.get());
        addAndMakeVisible (productLogoButton);
    }
    else
    {
        // The first argument is false, so the button keeps its own size and the header image is
        // scaled into it.
        imageLogoButton.setImages (false, true, true, headerImage, 1.0f, juce::Colour (0x00000000), headerImage, 0.9f,
                                   juce::Colour (0x00000000), headerImage, 0.6f, juce::Colour (0x00000000));
        addAndMakeVisible (imageLogoButton);
    }
    if (makerLogoSvg != nullptr)
    {
        makerLogo = juce::Drawable::createFromSVG (*makerLogoSvg);
        // The maker logo button gets its images here and becomes visible in the loop below.
        makerLogoButton.setImages (makerLogo.get());
    }

    // The undo path is built once and reused, mirrored, for redo.
    const auto undoPath = UndoPath().createPath (0.0f, 0.0f, (float) kIconSize, (float) kIconSize);
    setImagesOf (diceButton, createIconImage (DicePath().createPath (0.0f, 0.0f, (float) kIconSize, (float) kIconSize), kIconSize,
                                              kDiceStroke));
    setImagesOf (undoButton, createIconImage (undoPath, kIconSize, kUndoStroke));
    setImagesOf (redoButton, createIconImage (mirroredIcon (undoPath, (float) kIconSize), kIconSize, kUndoStroke));

    for (auto* child : std::initializer_list<juce::Component*> { &nameLabel, &makerLogoButton, &newVersionButton, &diceButton,
                                                                 &undoButton, &redoButton })
        addAndMakeVisible (child);
    // Undo and redo stay disabled until setUndoEnabled and setRedoEnabled turn them on.
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    addAndMakeVisible (centreBlock);
    // These three are children of the block, so their bounds in resized are relative to it.
    centreBlock.addAndMakeVisible (previousButton);
    centreBlock.addAndMakeVisible (presetNameButton);
    centreBlock.addAndMakeVisible (nextButton);

    nameLabel.setLookAndFeel (&lookAndFeel);
    // The label ends with the built-in version, after two spaces and a "v".
    nameLabel.setButtonText (juce::String ("Tandro Quillmoor 2") + "  v" + UpdateCheck::builtInVersion);
    setColours (nameLabel, 0x00000000, 0xff1d1d1d, 0x00000000);
    newVersionButton.setLookAndFeel (&lookAndFeel);
    newVersionButton.setButtonText ("NEW VERSION AVAILABLE!");
    setColours (newVersionButton, 0xffff6759, 0xff1d1d1d, 0xffff6759);
    presetNameButton.setLookAndFeel (&lookAndFeel);
    setColours (presetNameButton, 0xff1d1d1d, 0xff1d1d1d, 0xff808080);

    // report turns a PluginHeaderDelegate member function into a click handler. The handler reads
    // delegate when clicked, so the delegate may be set after construction.
    const auto report = [this] (void (PluginHeaderDelegate::*operation)()) {
        return [this, operation] {
            if (delegate != nullptr)
                (delegate->*operation)();
        };
    };
    diceButton.onClick = report (&PluginHeaderDelegate::randomizeParameters);
    undoButton.onClick = report (&PluginHeaderDelegate::undo);
    redoButton.onClick = report (&PluginHeaderDelegate::redo);
    presetNameButton.onClick = [this] { presetNameClicked(); };
    previousButton.onClick = [this] { selectNeighbour (-1); };
    nextButton.onClick = [this] { selectNeighbour (1); };
    makerLogoButton.onClick = [this] { webPageOpener.open (UpdateCheck::makerSiteAddress()); };
    // The lambda keeps its own copy of the identifier.
    newVersionButton.onClick = [this, identifier = productIdentifier] { openInstallPage (identifier); };

    // Hidden until the server's answer arrives; the editor opens without waiting for it.
    newVersionButton.setVisible (false);
    startUpdateCheck();
}

PluginHeader::~PluginHeader()
{
    // Cancelling first lets the worker's fetch return, and joining waits for it. The worker uses
    // this header's updateFetcher, so both must finish before the members go away.
    updateFetcher->cancel();
    if (updateWorker.joinable())
        updateWorker.join();

    // The buttons stop using lookAndFeel before that member is destroyed.
    presetNameButton.setLookAndFeel (nullptr);
    nameLabel.setLookAndFeel (nullptr);
    newVersionButton.setLookAndFeel (nullptr);
}

void PluginHeader::startUpdateCheck()
{
    updateFetcher = makeUpdateFetcher ? makeUpdateFetcher() : nullptr;
    if (updateFetcher == nullptr)
        updateFetcher = std::make_unique<WebUpdateFetcher>();

    // Made here, on the message thread; the worker only copies it.
    juce::Component::SafePointer<PluginHeader> safeThis (this);
    // The raw this is used only for the fetch, which the destructor waits for. The notice is
    // reached through safeThis on the message thread, and if the header is gone by then,
    // getComponent returns null and nothing happens.
    updateWorker = std::thread ([this, safeThis, identifier = productIdentifier] {
        if (! checkForNewVersion (identifier))
            return;
        juce::MessageManager::callAsync ([safeThis] {
            if (auto* header = safeThis.getComponent())
                header->newVersionButton.setVisible (true);
        });
    });
}

bool PluginHeader::checkForNewVersion (std::string identifier)
{
    const auto response = updateFetcher->fetch (UpdateCheck::versionRequestUrl (identifier));
    return UpdateCheck::offersNewerVersion (response.status, response.body);
}

void PluginHeader::openInstallPage (std::string identifier)
{
    webPageOpener.open (UpdateCheck::installPageAddress (identifier));
}

void PluginHeader::setPresetList (std::vector<Preset*> presets)
{
    // The browser gets an upcast copy. The header keeps the Preset pointers for
    // directorySelected's name check.
    browser->setPresets (std::vector<PresetObject*> (presets.begin(), presets.end()));
    presetList = std::move (presets);
}

void PluginHeader::setPresetName (juce::String name)
{
    const bool modified = presetManager != nullptr && presetManager->modified.load();
    // A modified preset shows with a leading asterisk, so "Bass" becomes "*Bass". Without a preset
    // manager, the name is shown as is.
    presetNameButton.setButtonText (modified ? "*" + name : name);
}

void PluginHeader::setUndoEnabled (bool enabled)
{
    undoButton.setEnabled (enabled);
}

void PluginHeader::setRedoEnabled (bool enabled)
{
    redoButton.setEnabled (enabled);
}

void PluginHeader::resized()
{
    // The margin scales with the window's height and is at least 1. For example, with m = 2 in an
    // 800 × 40 header: v = 2, y0 = 4, h = 32, w = 796, c = 199, f = 300 and a = 19.
    const float m = std::max (1.0f, UIScaleMetrics::currentHeight / UIScaleMetrics::referenceHeight
                                        * UIScaleMetrics::pageAreaFraction * UIScaleMetrics::margin);
    const int v = (int) m;
    const int y0 = (int) (2.0f * m);
    const int h = std::max (0, getHeight() - 2 * y0);
    const int w = std::max (0, getWidth() - 2 * v);
    const int c = w / 4;
    const int f = v + (w - c) / 2;
    const int a = (int) (0.6f * (float) h);

    const juce::Rectangle<int> logo ((int) (2.0f * m + (float) v), y0, h, h);
    imageLogoButton.setBounds (logo);
    productLogoButton.setBounds (logo);
    // With the example numbers, the logo sits at x = 6 and the maker logo at 796 - 32 - 2 = 762.
    makerLogoButton.setBounds (w - h - v, y0, h, h);

    // The arrows take y0 from the top of the block as well, so they sit a little below the centre
    // of the preset name.
    centreBlock.setBounds (f, y0, c, h);
    // The arrows are 19 pixels square at y = 4 + 6 = 10. The previous arrow is at x = 0 and the
    // next arrow at 180, both inside the 199-wide block.
    previousButton.setBounds (0, y0 + (h - a) / 2, a, a);
    nextButton.setBounds (c - a, y0 + (h - a) / 2, a, a);
    const int left = previousButton.getRight() + 2;
    const int right = nextButton.getX() - 4;
    // This gives the preset name x = 21 and width 155. min and abs keep the width non-negative
    // when the block is too narrow and right falls before left.
    presetNameButton.setBounds (std::min (left, right), 0, std::abs (right - left), h);

    const int x = (int) (2.0f * m + (float) v + (float) h + 4.0f);
    // With the example numbers, x = 42 and the label is 300 - 42 - 4 = 254 wide.
    nameLabel.setBounds (x, y0, std::max (0, f - x - 4), h);
    // The notice was added after the label, so once shown it covers the label exactly.
    newVersionButton.setBounds (nameLabel.getBounds());

    // With the example numbers, the dice sits at 518, undo at 569 and redo at 601.
    diceButton.setBounds (f + c + a, y0, h, h);
    undoButton.setBounds (diceButton.getRight() + a, y0, h, h);
    redoButton.setBounds (undoButton.getRight(), y0, h, h);
}

void PluginHeader::presetNameClicked()
{
    const bool showBrowser = ! browser->isVisible();
    // Every other overlay is hidden. The browser is shown, and brought to the front, only if it
    // was hidden before the click.
    for (auto* overlay : overlaysManager.overlays)
    {
        const bool show = showBrowser && overlay == browser;
        overlay->setVisible (show);
        if (show)
            overlay->toFront (true);
    }
    // The delegate hears only of closing, not of opening.
    if (! browser->isVisible() && delegate != nullptr)
        delegate->presetBrowserClosed();
}

void PluginHeader::selectNeighbour (int step)
{
    auto& list = browser->presetList;
    const int n = browser->presetModel.getNumRows();
    const int i = presetManager != nullptr ? browser->presetModel.indexOfItem (presetManager->selectedPreset.load()) : -1;

    int row = 0;
    // The selection wraps around. With n = 5, next from row 4 gives 0 and previous from row 0
    // gives 4. From -1, next gives 0 and previous gives 4. With n = 0 the row falls out of range
    // and the list is deselected.
    if (step > 0)
        row = i + 1 < n ? i + 1 : 0;
    else
        row = (i - 1 >= 0 && i - 1 < n) ? i - 1 : n - 1;

    // As a selection from code: the list reports it like a click, and the browser passes it on.
    if (row < 0 || row >= n)
        list.deselectAllRows();
    else
        list.selectRow (row);
}

void PluginHeader::directorySelected (PresetObject* directory)
{
    // The delegate is told first. The selected preset is then shown again only if a listed preset
    // has the same name; names are compared, not pointers.
    if (delegate != nullptr)
        delegate->directorySelected (directory);
    if (presetManager == nullptr)
        return;
    if (auto* selected = presetManager->selectedPreset.load())
    {
        const bool listed = std::any_of (presetList.begin(), presetList.end(),
                                         [selected] (Preset* p) { return p != nullptr && p->name == selected->name; });
        if (listed)
            browser->showPreset (selected);
    }
}

void PluginHeader::presetSelected (PresetObject* preset)
{
    if (delegate != nullptr)
        delegate->presetSelected (dynamic_cast<Preset*> (preset));
}

void PluginHeader::savePreset()
{
    if (delegate == nullptr || presetManager == nullptr)
        return;
    // With a current preset, that preset is saved over. Otherwise the save falls back to a
    // save-as, using the last save-as name and the manager's selected categories.
    if (auto* current = presetManager->currentPreset.load())
        delegate->savePreset (current);
    else
        delegate->savePresetAs (lastSaveAsName, presetManager->selectedCategories);
}

void PluginHeader::savePresetAs (juce::String name, std::vector<juce::String> categories)
{
    if (delegate == nullptr)
        return;
    // The name is remembered only when a delegate is there to receive it, and it is reused by
    // savePreset when there is no current preset.
    lastSaveAsName = name;
    delegate->savePresetAs (name, std::move (categories));
}

void PluginHeader::deletePreset()
{
    if (delegate == nullptr || presetManager == nullptr)
        return;
    // With no current preset, nothing is deleted.
    if (auto* current = presetManager->currentPreset.load())
        delegate->deletePreset (current);
}

void PluginHeader::categoriesChanged (std::vector<juce::String> categories)
{
    if (delegate != nullptr)
        delegate->categoriesChanged (std::move (categories));
}

void PluginHeader::searchTextChanged (juce::String text)
{
    if (delegate != nullptr)
        delegate->searchTextChanged (std::move (text));
}

void PluginHeader::favouritesChanged (PresetObject*)
{
    // The changed object is dropped, and only the fact of the change is passed on.
    if (delegate != nullptr)
        delegate->favouritesChanged();
}
