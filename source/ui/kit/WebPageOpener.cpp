#include "WebPageOpener.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
bool isRefusedCharacter (juce::juce_wchar c)
{
    // C0 and C1 control characters, DEL, and what a shell or a quoted argument would give a meaning.
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    if (juce::CharacterFunctions::isWhitespace (c))
        return true;
    return c == '"' || c == '\'' || c == '`' || c == '$' || c == '\\';
}

bool launchWithXdgOpen (const juce::StringArray& arguments)
{
    // Started pages are kept until xdg-open has exited, so that it is reaped and leaves no zombie.
    static std::vector<std::unique_ptr<juce::ChildProcess>> running;
    running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& p) { return ! p->isRunning(); }),
                   running.end());

    juce::StringArray command ("xdg-open");
    command.addArray (arguments);
    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start (command, 0))
        return false;
    running.push_back (std::move (process));
    return true;
}
} // namespace

WebPageOpener::WebPageOpener() : launcher (launchWithXdgOpen) {}

WebPageOpener::WebPageOpener (Launcher l) : launcher (std::move (l)) {}

bool WebPageOpener::isSafeAddress (const juce::String& address)
{
    for (auto p = address.getCharPointer(); ! p.isEmpty();)
        if (isRefusedCharacter (p.getAndAdvance()))
            return false;

    juce::String rest;
    if (address.startsWithIgnoreCase ("https://"))
        rest = address.substring (8);
    else if (address.startsWithIgnoreCase ("http://"))
        rest = address.substring (7);
    else
        return false;

    // The authority ends at the path, the query or the fragment; the host follows any user part
    // and comes before any port.
    const auto end = rest.indexOfAnyOf ("/?#");
    const auto authority = end < 0 ? rest : rest.substring (0, end);
    const auto host = authority.fromLastOccurrenceOf ("@", false, false).upToFirstOccurrenceOf (":", false, false);
    return host.isNotEmpty();
}

bool WebPageOpener::open (const juce::String& address) const
{
    if (! isSafeAddress (address) || launcher == nullptr)
        return false;
    return launcher (juce::StringArray (address));
}

bool WebPageOpener::open (const juce::URL& url) const
{
    return open (url.toString (true));
}
