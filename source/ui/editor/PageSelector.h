#pragma once

#include "ui/kit/ButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class PageSelectorDelegate
{
public:
    virtual ~PageSelectorDelegate() = default;
    // The position of the clicked tab, which is the index of its page.
    virtual void pageSelected (int pageIndex) = 0;
};

// The row of page tabs between the header and the pages: radio toggle buttons, of which the tab of
// the shown page is on. The tabs' toggle states are its only state; it paints nothing itself.
class PageSelector : public juce::Component
{
public:
    explicit PageSelector (PageSelectorDelegate* delegate);
    ~PageSelector() override;

    // Appends one tab per name and turns the selected one on without telling the delegate.
    void setPages (std::vector<std::string> names, int selectedIndex);

    void resized() override;

    PageSelectorDelegate* delegate;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    ButtonLookAndFeel lookAndFeel;
};
