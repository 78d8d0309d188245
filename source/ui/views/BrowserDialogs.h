#pragma once

#include "ui/kit/PresetButtonLookAndFeel.h"
#include "CategoriesSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The questions the preset browser asks inside itself: each dialog covers the whole browser with a
// dark veil, shows its controls on a dark blue panel and hides itself when confirmed or cancelled.
class Dialog : public juce::Component
{
public:
    Dialog() = default;
    ~Dialog() override = default;

    void paint (juce::Graphics& g) override;

    PresetButtonLookAndFeel lookAndFeel;
    // Where the controls lie; set by the subclass's layout.
    juce::Rectangle<float> contentArea;
};

class ConfirmDialogDelegate
{
public:
    virtual ~ConfirmDialogDelegate() = default;
    // 0: delete the current preset; 1: overwrite it.
    virtual void confirmed (int mode) = 0;
};

// Asks whether to delete or to overwrite the current preset.
class ConfirmDialog : public Dialog
{
public:
    static constexpr int deleteMode = 0;
    static constexpr int overwriteMode = 1;

    explicit ConfirmDialog (ConfirmDialogDelegate* delegate);
    ~ConfirmDialog() override;

    // Sets the question and the confirm button for the mode.
    void setMode (int mode);

    void resized() override;
    void visibilityChanged() override;

    // Not owned. Without one, confirming does nothing and the dialog stays.
    ConfirmDialogDelegate* delegate = nullptr;
    juce::Label message;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton { "CANCEL" };
    int mode = deleteMode;
};

class SaveAsDialogDelegate
{
public:
    virtual ~SaveAsDialogDelegate() = default;
    // The name as typed, not trimmed, and the chosen categories in lower case.
    virtual void saveAsConfirmed (juce::String name, std::vector<juce::String> categories) = 0;
};

// Asks for the name and the categories of a new user preset.
class SaveAsDialog : public Dialog
{
public:
    explicit SaveAsDialog (SaveAsDialogDelegate* delegate);
    ~SaveAsDialog() override;

    // Sends the name and the categories and hides the dialog; nothing while the name is empty or
    // there is no delegate.
    void save();

    // Enables the save button exactly while the name field holds text.
    void updateSaveButton();

    void resized() override;
    void visibilityChanged() override;

    // Single row, no delegate: its selection is what save sends.
    CategoriesSelector categoriesSelector;
    // Not owned.
    SaveAsDialogDelegate* delegate = nullptr;
    juce::Label title;
    juce::TextEditor nameField;
    juce::TextButton saveButton { "SAVE" };
    juce::TextButton cancelButton { "CANCEL" };
};
