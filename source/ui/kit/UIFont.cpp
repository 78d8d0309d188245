#include "UIFont.h"

#include "UIScaleMetrics.h"

#include <QuillmoorResources.h>

namespace
{
// Made on first use and released when JUCE shuts down, after every editor is gone, while the
// framework's own bookkeeping still exists.
class UIFontHolder : public juce::DeletedAtShutdown
{
public:
    UIFontHolder()
        : font (juce::Typeface::createSystemTypefaceFor (QuillmoorResources::Oswald_300Light_ttf,
                                                         (size_t) QuillmoorResources::Oswald_300Light_ttfSize))
    {
    }
    ~UIFontHolder() override { clearSingletonInstance(); }

    const juce::Font font;

    JUCE_DECLARE_SINGLETON (UIFontHolder, false)
};

JUCE_IMPLEMENT_SINGLETON (UIFontHolder)

const juce::Font& heldUIFont()
{
    return UIFontHolder::getInstance()->font;
}
} // namespace

juce::Font getUIFont()
{
    return getUIFontWithHeight (UIScaleMetrics::scale() * (UIScaleMetrics::pageAreaFraction * UIScaleMetrics::fontUnit));
}

juce::Font getUIFontWithHeight (float height)
{
    juce::Font font (heldUIFont());
    font.setHeight (height);
    return font;
}
