#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <string>

// The maker's server: the version endpoint, the install page and the maker's site. The host is
// fixed when the plug-in is built; a name under ".invalid" is a placeholder that is never asked.
namespace UpdateCheck
{
// The plug-in's own version.
extern const char* const builtInVersion;
// The server's host name, as built.
juce::String serverHost();
// Whether the host is a placeholder (a reserved ".invalid" name or none at all).
bool isPlaceholderHost (const juce::String& host);

// https://<host>/LICENSES/version.php?product_identifier=<identifier>
juce::URL versionRequestUrl (const std::string& productIdentifier);
// https://<host>/install/?products=<identifier>
juce::String installPageAddress (const std::string& productIdentifier);
// https://<host>/
juce::String makerSiteAddress();

// Reads "a.b.c": a number (leading white space skipped), then twice one character of any kind and a
// number. False, with values unspecified, unless all three numbers were read.
bool parseVersion (int values[3], const std::string& text);

// Whether an answer of the server names a higher version than the built-in one: an HTTP 200 answer
// whose body starts with three readable numbers that compare higher, first number first.
bool offersNewerVersion (int status, const juce::String& body);
} // namespace UpdateCheck

// What a request to the version endpoint brought back: the HTTP status (0 when none arrived) and
// the start of the body.
struct UpdateResponse
{
    int status = 0;
    juce::String body;
};

// Fetches one address. Tests replace it, so that no test reaches the network.
class UpdateFetcher
{
public:
    virtual ~UpdateFetcher() = default;

    // Blocks until the answer, a failure, the time-out or a cancel. Called on a worker thread.
    virtual UpdateResponse fetch (const juce::URL& url) = 0;
    // Any thread: a fetch in progress returns soon, and a later one returns at once.
    virtual void cancel() = 0;
};

// GET through JUCE's URL classes (curl, with TLS), a short time-out, at most five redirects and
// the first kilobyte of the body. Makes no request at all for a placeholder host.
class WebUpdateFetcher : public UpdateFetcher
{
public:
    static constexpr int timeOutMs = 4000;
    static constexpr int maxRedirects = 5;
    static constexpr int maxBodyBytes = 1024;

    UpdateResponse fetch (const juce::URL& url) override;
    void cancel() override;

private:
    std::mutex lock;
    bool cancelled = false;
    juce::WebInputStream* running = nullptr;
};
