#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Opens a web page in the desktop's default browser. Addresses come from files (a pack's web
// address) and are not trusted: only a plain http or https address with a host is opened, and it is
// handed to xdg-open as one argument of an argument list, never through a shell.
class WebPageOpener
{
public:
    // Starts xdg-open with these arguments (the address alone); true when it started.
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    // Starts xdg-open as a child process.
    WebPageOpener();
    explicit WebPageOpener (Launcher launcher);

    // An http or https address with a host, and no white space, quotes, backticks, "$",
    // backslashes or control characters anywhere.
    static bool isSafeAddress (const juce::String& address);

    // False, with nothing started, for an address that isSafeAddress refuses.
    bool open (const juce::String& address) const;
    // The address with its query, as the URL would send it.
    bool open (const juce::URL& url) const;

    Launcher launcher;
};
