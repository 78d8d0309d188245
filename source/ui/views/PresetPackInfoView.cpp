/*
 * Fills the browser's pack panel from a preset folder. update copies the folder's image, name,
 * preset count and description into the child components. It shows the web-link button only for an
 * address that WebPageOpener::isSafeAddress accepts, and a click opens whatever address is stored
 * at that moment. resized places everything from the panel's width and height: the image is a
 * square in the top-left corner, the link button sits over that square's lower-right corner, the
 * name and count go to its right and the description goes below.
 */
#include "PresetPackInfoView.h"

#include "presets/PresetModel.h"
#include "ui/kit/UIFont.h"
#include "BrowserIcons.h"

#include <algorithm>

namespace
{
// Draws the link button's picture once: a 40-pixel rounded square with the web glyph's outline
// stroked at 40/14, about 2.9 pixels, and filled over it.
juce::Image makeWebLinkImage()
{
    constexpr int side = 40;
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xe61d1d1d));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) side, (float) side, 8.0f);

    juce::Path outline;
    juce::PathStrokeType (side / 14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath (outline, WebUrlPath().createPath (0.0f, 0.0f, (float) side, (float) side));
    g.setColour (juce::Colour (0xff00b8f8));
    g.fillPath (outline);
    return image;
}
} // namespace

PresetPackInfoView::PresetPackInfoView()
{
    image.setImagePlacement (juce::RectanglePlacement::centred);

    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setMinimumHorizontalScale (0.1f);
    countLabel.setJustificationType (juce::Justification::centred);
    countLabel.setColour (juce::Label::textColourId, juce::Colour (0xff00b8f8));
    descriptionLabel.setJustificationType (juce::Justification::horizontallyJustified);

    const auto linkImage = makeWebLinkImage();
    // The same picture serves all three states, at opacity 1 for normal, 0.7 for hover and 0.4 for
    // pressed. An alpha threshold of 0 makes the whole button bounds clickable rather than only
    // its opaque pixels.
    webLinkButton.setImages (true, true, true, linkImage, 1.0f, juce::Colour (0x00000000), linkImage, 0.7f,
                             juce::Colour (0x00000000), linkImage, 0.4f, juce::Colour (0x00000000), 0.0f);
    webLinkButton.setLookAndFeel (&lookAndFeel);
    webLinkButton.onClick = [this] { webPageOpener.open (webAddress); };

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (countLabel);
    addAndMakeVisible (descriptionLabel);
    addAndMakeVisible (image);
    addAndMakeVisible (webLinkButton);
    // Until a folder with a web address is shown there is nothing to open.
    webLinkButton.setVisible (false);
}

PresetPackInfoView::~PresetPackInfoView()
{
    // lookAndFeel is declared after the button, so it is destroyed first; detaching it here keeps
    // the button from referring to a destroyed look-and-feel.
    webLinkButton.setLookAndFeel (nullptr);
}

void PresetPackInfoView::update (PresetDirectory* folder)
{
    // A null folder leaves whatever was shown before.
    if (folder == nullptr)
        return;

    shownInfo = &folder->packInfo;
    const auto count = std::count_if (folder->presets.begin(), folder->presets.end(), [] (const Preset* p) { return p != nullptr; });

    if (folder->image.isValid())
    {
        image.setImage (folder->image);
        image.setVisible (true);
    }
    else
    {
        image.setVisible (false);
    }

    nameLabel.setText (shownInfo->name, juce::dontSendNotification);
    // Only non-null entries are counted: 0 gives empty text, 1 gives "1 preset" and 3 gives "3
    // presets".
    countLabel.setText (count == 0 ? juce::String() : juce::String ((int) count) + (count == 1 ? " preset" : " presets"), juce::dontSendNotification);
    descriptionLabel.setText (shownInfo->description, juce::dontSendNotification);

    const auto address = shownInfo->webURL.toString (true);
    if (WebPageOpener::isSafeAddress (address))
    {
        webAddress = address;
        webLinkButton.setVisible (true);
    }
    else
    {
        // webAddress keeps the previously accepted address; only the hidden button stops it from
        // being opened.
        webLinkButton.setVisible (false);
    }
}

void PresetPackInfoView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff1d1d1d));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.015f * (float) getHeight());
}

void PresetPackInfoView::resized()
{
    // Worked example, 300 by 400: margin 15, square side s 91.8, row unit u 40. The image lands at
    // (18, 18) sized 84 and the button at (86, 86) sized 15. The name goes at (106, 15, 178, 91),
    // the count at (106, 66, 178, 40) and the description at (15, 106, 270, 230).
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto m = 0.05f * W;
    const auto n = (float) (int) (H - m - 1.0f);
    const auto k = (float) (int) (W - 2.0f * m);
    const auto i = (float) (int) m;
    const auto s = 0.34f * k;
    const auto u = 0.1f * H;
    const auto p = 0.04f * s;
    const auto b = 0.22f * s;

    nameLabel.setFont (getUIFontWithHeight (0.9f * u));
    countLabel.setFont (getUIFontWithHeight (0.6f * u));
    descriptionLabel.setFont (getUIFontWithHeight (0.6f * u));

    image.setBounds ((int) (i + p), (int) (i + p), (int) (s - 2.0f * p), (int) (s - 2.0f * p));
    webLinkButton.setBounds ((int) (i + s - b), (int) (i + s - b), (int) (b - 1.2f * p), (int) (b - 1.2f * p));
    nameLabel.setBounds ((int) (i + s), (int) i, (int) (k - s), (int) s);
    countLabel.setBounds ((int) (i + s), (int) (i + s - u), (int) (k - s), (int) u);
    descriptionLabel.setBounds ((int) i, (int) (i + s), (int) k, (int) (n - s - 0.16f * n));
}
