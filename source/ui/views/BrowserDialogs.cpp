/*
 * Draws and lays out the preset browser's two dialogs on a shared Dialog base: a dark veil over
 * the whole component, then a blue panel around contentArea, which each subclass sets in resized.
 * ConfirmDialog asks to delete or overwrite and reports the mode; SaveAsDialog takes a name and
 * categories. Both hide themselves after reporting, and when shown come to the front and give
 * focus to one control.
 */
#include "BrowserDialogs.h"

#include "ui/kit/UIFont.h"

namespace
{
const juce::Colour kButtonColour (0xff252525);
const juce::Colour kButtonDownColour (0xff1d1d1d);
const juce::Colour kAccent (0xff00b8f8);
const juce::Colour kCoral (0xffff6759);
const juce::Colour kGrey (0xff808080);

// The given colour goes to textColourOnId; setMode later changes it on the confirm button.
void styleButton (juce::TextButton& button, juce::LookAndFeel& lookAndFeel, juce::Colour outline)
{
    button.setLookAndFeel (&lookAndFeel);
    button.setColour (juce::TextButton::buttonColourId, kButtonColour);
    button.setColour (juce::TextButton::buttonOnColourId, kButtonDownColour);
    button.setColour (juce::TextButton::textColourOnId, outline);
}
} // namespace

void Dialog::paint (juce::Graphics& g)
{
    // Corner radius is 1.5% of the dialog's height.
    const auto corner = 0.015f * (float) getHeight();
    g.setColour (juce::Colour (0x801d1d1d));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    // The panel reaches 10% of the content's size beyond each side: a content area 0.4W wide gives
    // a panel 0.48W wide.
    const auto panel = contentArea.expanded (0.1f * contentArea.getWidth(), 0.1f * contentArea.getHeight());
    g.setColour (juce::Colour (0xff003d52));
    g.fillRoundedRectangle (panel, corner);
}

ConfirmDialog::ConfirmDialog (ConfirmDialogDelegate* d) : delegate (d)
{
    addAndMakeVisible (message);
    message.setLookAndFeel (&lookAndFeel);
    message.setText ("Are you sure you want to delete this preset?", juce::dontSendNotification);
    message.setJustificationType (juce::Justification::centred);

    confirmButton.setButtonText ("DELETE");
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    styleButton (confirmButton, lookAndFeel, kCoral);
    styleButton (cancelButton, lookAndFeel, kGrey);

    // Cancelling only hides; the delegate hears nothing.
    cancelButton.onClick = [this] { setVisible (false); };
    confirmButton.onClick = [this] {
        // Without a delegate the dialog stays open.
        if (delegate == nullptr)
            return;
        delegate->confirmed (mode);
        setVisible (false);
    };
}

ConfirmDialog::~ConfirmDialog()
{
    // The three components stop using the dialog's look and feel before any of them is destroyed.
    message.setLookAndFeel (nullptr);
    confirmButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void ConfirmDialog::setMode (int newMode)
{
    mode = newMode;
    // Any mode but overwriteMode shows the delete question.
    const bool overwrite = mode == overwriteMode;
    confirmButton.setButtonText (overwrite ? "SAVE" : "DELETE");
    message.setText (overwrite ? "Are you sure you want to overwrite this preset?" : "Are you sure you want to delete this preset?",
                     juce::dontSendNotification);
    // Coral for delete, the accent blue for overwrite.
    confirmButton.setColour (juce::TextButton::textColourOnId, overwrite ? kAccent : kCoral);
}

void ConfirmDialog::resized()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    // Two rows of r, half the content height: the message, then the buttons side by side. Example:
    // H 500 gives content height 100, r 50, g 5, q 2.5; the message is 47.5 high and the buttons
    // 45 high at cy + 55.
    contentArea = { 0.3f * W, 0.4f * H, 0.4f * W, 0.2f * H };
    const auto cx = contentArea.getX();
    const auto cy = contentArea.getY();
    const auto cw = contentArea.getWidth();
    const auto r = 0.5f * contentArea.getHeight();
    const auto g = 0.1f * r;
    const auto q = g / 2.0f;

    message.setBounds ((int) cx, (int) cy, (int) cw, (int) (r - q));
    confirmButton.setBounds ((int) cx, (int) (cy + r + g), (int) (0.5f * cw - q), (int) (r - g));
    cancelButton.setBounds ((int) (cx + 0.5f * cw + q), (int) (cy + r + g), (int) (0.5f * cw - q), (int) (r - g));
}

void ConfirmDialog::visibilityChanged()
{
    if (! isVisible())
        return;
    // Brought forward when shown, with keyboard focus on the confirm button.
    toFront (true);
    confirmButton.toFront (true);
}

SaveAsDialog::SaveAsDialog (SaveAsDialogDelegate* d) : delegate (d)
{
    // Shows the categories in one row.
    categoriesSelector.singleRow = true;

    addAndMakeVisible (title);
    addAndMakeVisible (nameField);
    addAndMakeVisible (categoriesSelector);
    title.setLookAndFeel (&lookAndFeel);
    title.setText ("Save preset as...", juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (saveButton);
    styleButton (saveButton, lookAndFeel, kAccent);
    styleButton (cancelButton, lookAndFeel, kGrey);

    nameField.setColour (juce::TextEditor::backgroundColourId, kButtonColour);
    nameField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffffffff));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, kAccent);
    nameField.setTextToShowWhenEmpty ("ENTER PRESET NAME...", kGrey);
    nameField.setSelectAllWhenFocused (true);

    cancelButton.onClick = [this] { setVisible (false); };
    saveButton.onClick = [this] { save(); };
    nameField.onReturnKey = [this] { save(); };
    // The save button follows every edit of the name.
    nameField.onTextChange = [this] { updateSaveButton(); };
    updateSaveButton();
}

SaveAsDialog::~SaveAsDialog()
{
    title.setLookAndFeel (nullptr);
    saveButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void SaveAsDialog::updateSaveButton()
{
    // Any character counts, white space included.
    saveButton.setEnabled (nameField.getTotalNumChars() > 0);
}

void SaveAsDialog::save()
{
    // Checked again here because the return key reaches save without the disabled button.
    if (delegate == nullptr || nameField.getTotalNumChars() == 0)
        return;
    delegate->saveAsConfirmed (nameField.getText(), categoriesSelector.selectedCategories);
    // Hidden only after the delegate has the values.
    setVisible (false);
}

void SaveAsDialog::resized()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    // Four rows of r, a quarter of the content height: title, name, categories, buttons. Example:
    // H 600 gives content height 240, r 60, g 6, q 3.
    contentArea = { 0.25f * W, 0.3f * H, 0.5f * W, 0.4f * H };
    const auto cx = contentArea.getX();
    const auto cy = contentArea.getY();
    const auto cw = contentArea.getWidth();
    const auto r = 0.25f * contentArea.getHeight();
    const auto g = 0.1f * r;
    const auto q = g / 2.0f;

    title.setBounds ((int) cx, (int) (cy + q), (int) cw, (int) (r - g));
    nameField.setBounds ((int) cx, (int) (cy + r + q), (int) cw, (int) (r - g));
    // The typed text is 75% of the row height.
    nameField.applyFontToAllText (getUIFontWithHeight (0.75f * r));
    // The categories row is 3g shorter than a row and starts 1.5g into it, so it is centred
    // between the name and the buttons.
    categoriesSelector.setBounds ((int) cx, (int) (cy + 2.0f * r + 1.5f * g), (int) cw, (int) (r - 3.0f * g));
    saveButton.setBounds ((int) cx, (int) (cy + 3.0f * r + q), (int) (0.5f * cw - q), (int) (r - g));
    cancelButton.setBounds ((int) (cx + 0.5f * cw + q), (int) (cy + 3.0f * r + q), (int) (0.5f * cw - q), (int) (r - g));
}

void SaveAsDialog::visibilityChanged()
{
    if (! isVisible())
        return;
    // Focus goes to the name field so the user can type at once.
    toFront (true);
    nameField.toFront (true);
}
