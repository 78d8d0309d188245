/*
 * Draws and drives the rows of a preset browser list. The list box calls refreshComponentForRow,
 * which reuses or makes a BrowserListBoxItem and binds it and its icon button to an item with
 * setItem. paintListBoxItem fills the row's background, the row draws the name and the button
 * draws the icon. A star click passes from the button to starClicked, which writes the flag to the
 * preset, then through favouriteToggled to the browser's favouriteChanged. A selection goes from
 * selectedRowsChanged straight to itemSelected.
 */
#include "BrowserListBoxModel.h"

#include "presets/PresetModel.h"
#include "ui/kit/UIFont.h"
#include "ui/kit/UIScaleMetrics.h"
#include "BrowserIcons.h"

#include <QuillmoorResources.h>

#include <algorithm>

namespace
{
// The user folder's picture; decoded once and kept by the image cache.
juce::Image userFolderImage()
{
    return juce::ImageCache::getFromMemory (QuillmoorResources::UserPresets_png, QuillmoorResources::UserPresets_pngSize);
}
} // namespace

void BrowserItemButton::paint (juce::Graphics& g)
{
    if (item == nullptr)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    auto colour = juce::Colour (0xffffffff);
    juce::Path path;
    bool filled = false;

    // The isDirectory flag alone decides the cast, so a folder must carry it and a preset must
    // not.
    if (item->isDirectory != 0)
    {
        const auto* directory = static_cast<PresetDirectory*> (item);
        switch (directory->packInfo.kind)
        {
            case DirectoryKind::User:
                if (const auto image = userFolderImage(); image.isValid())
                    g.drawImageTransformed (image, juce::AffineTransform::scale (w / (float) image.getWidth(), h / (float) image.getHeight()));
                break;
            case DirectoryKind::Favourites:
                path.addStar ({ h / 2.0f, h / 2.0f }, 5, 0.15f * h, 0.35f * h, 0.0f);
                filled = true;
                break;
            case DirectoryKind::Pack:
                path = PresetPackPath().createPath (0.0f, 0.0f, w, h);
                break;
            // Other kinds leave the path empty, so nothing is drawn.
            default:
                break;
        }
    }
    else
    {
        // Hovered or pressed stars are drawn a shade darker.
        if (getState() != juce::Button::buttonNormal)
            colour = colour.darker (0.2f);
        path = StarPath().createPath (0.0f, 0.0f, w, h);
        // Filled follows the preset's own flag rather than the button's toggle state.
        filled = static_cast<Preset*> (item)->favourite;
    }

    g.setColour (colour);
    if (filled)
        g.fillPath (path);
    g.strokePath (path, juce::PathStrokeType (UIScaleMetrics::strokeWidth(), juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

BrowserListBoxItem::BrowserListBoxItem (BrowserListBoxItemDelegate* d) : delegate (d)
{
    // Clicks on the name reach the list box, which selects the row; the button takes its own.
    setInterceptsMouseClicks (false, true);
    // The handler reads the row's item when the click comes, as the row is rebound to other items.
    button.onClick = [this] { starClicked(); };
    addAndMakeVisible (button);
}

void BrowserListBoxItem::setItem (PresetObject* newItem)
{
    item = newItem;
    button.item = newItem;
    if (newItem == nullptr)
        return;

    if (newItem->isDirectory != 0)
    {
        // A click on a folder's icon selects the row.
        button.setEnabled (false);
        button.setInterceptsMouseClicks (false, false);
    }
    else
    {
        button.setInterceptsMouseClicks (true, true);
        // Set without notification, so binding a row neither runs starClicked nor reports a
        // change.
        button.setToggleState (static_cast<Preset*> (newItem)->favourite, juce::dontSendNotification);
    }
    repaint();
}

void BrowserListBoxItem::starClicked()
{
    if (item == nullptr || item->isDirectory != 0)
        return;

    auto* preset = static_cast<Preset*> (item);
    // A toggle button flips its state before onClick runs, so this is already the new value.
    preset->setFavourite (button.getToggleState());
    if (delegate != nullptr)
        delegate->favouriteToggled (preset);
}

void BrowserListBoxItem::paint (juce::Graphics& g)
{
    if (item == nullptr)
        return;

    const int h = getHeight();
    const int w = getWidth();
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (getUIFontWithHeight (0.75f * (float) h));
    // The text starts 6 pixels past the button's right edge: in a 24 pixel row the button spans x
    // 1 to 23 and the name starts at 28, cut with an ellipsis when too long.
    g.drawText (item->name, h - 2 + 6, 1, w - 6 - (h - 2), h - 2, juce::Justification::left, true);
}

void BrowserListBoxItem::resized()
{
    const int h = getHeight();
    button.setBounds (1, 1, h - 2, h - 2);
}

void BrowserListBoxModel::setItems (std::vector<PresetObject*> newItems)
{
    items = std::move (newItems);
}

int BrowserListBoxModel::indexOfItem (PresetObject* item) const
{
    const auto it = std::find (items.begin(), items.end(), item);
    return it == items.end() ? -1 : (int) (it - items.begin());
}

int BrowserListBoxModel::getNumRows()
{
    return (int) items.size();
}

void BrowserListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int) items.size())
        return;

    juce::Colour colour (0xff00b8f8);
    // Unselected rows alternate two shades by row parity; the 1 pixel inset leaves a gap between
    // rows.
    if (! selected)
        colour = juce::Colour (0xff1d1d1d).brighter (row % 2 == 0 ? 0.04f : 0.08f);
    g.setColour (colour);
    g.fillRect (1, 1, width - 2, height - 2);
}

juce::Component* BrowserListBoxModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    auto* rowComponent = dynamic_cast<BrowserListBoxItem*> (existing);
    if (rowComponent == nullptr)
    {
        // The list box gives up the component it passes in, so one of another type is deleted here
        // and the returned row goes back to the list box.
        delete existing;
        rowComponent = new BrowserListBoxItem (this);
    }

    if (row >= 0 && row < (int) items.size())
        rowComponent->setItem (items[(size_t) row]);
    else
        rowComponent->setItem (nullptr);
    return rowComponent;
}

void BrowserListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    // A cleared selection reports -1 and is ignored, as is any row past the end.
    if (lastRowSelected < 0 || lastRowSelected >= (int) items.size() || delegate == nullptr)
        return;
    delegate->itemSelected (this, items[(size_t) lastRowSelected], lastRowSelected);
}

void BrowserListBoxModel::favouriteToggled (PresetObject* item)
{
    if (delegate != nullptr)
        delegate->favouriteChanged (item);
}
