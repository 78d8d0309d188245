/*
 * Builds the addresses of the maker's server and decides whether the version endpoint's answer is
 * newer than the built-in version. WebUpdateFetcher does the request. A mutex guards its cancelled
 * flag and the running-stream pointer, so cancel can run on any thread while fetch blocks on a
 * worker thread. A placeholder host or an early cancel returns an empty response with status 0,
 * which offersNewerVersion rejects.
 */
#include "UpdateCheck.h"

#include <algorithm>
#include <sstream>

#ifndef QM_UPDATE_HOST
#error "QM_UPDATE_HOST names the maker's server; the build sets it"
#endif

namespace UpdateCheck
{
const char* const builtInVersion = JucePlugin_VersionString;

juce::String serverHost()
{
    return QM_UPDATE_HOST;
}

bool isPlaceholderHost (const juce::String& host)
{
    const auto name = host.trimCharactersAtEnd (".").toLowerCase();
    // Trailing dots are dropped and case is ignored: "Invalid." and "a.INVALID" both count.
    return name.isEmpty() || name == "invalid" || name.endsWith (".invalid");
}

juce::URL versionRequestUrl (const std::string& productIdentifier)
{
    return juce::URL ("https://" + serverHost() + "/LICENSES/version.php")
        .withParameter ("product_identifier", juce::String (productIdentifier));
}

juce::String installPageAddress (const std::string& productIdentifier)
{
    return "https://" + serverHost() + "/install/?products=" + juce::String (productIdentifier);
}

juce::String makerSiteAddress()
{
    return "https://" + serverHost() + "/";
}

bool parseVersion (int values[3], const std::string& text)
{
    std::istringstream stream (text);
    // "1.2.3" gives 1, 2 and 3; "1.2" fails because the third read meets the end.
    stream >> values[0];
    for (int i = 1; i < 3 && stream; ++i)
    {
        stream.get();
        stream >> values[i];
    }
    return ! stream.fail();
}

bool offersNewerVersion (int status, const juce::String& body)
{
    // An error page would read as a version ("404 Not Found" as 404), so only a 200 answer counts.
    if (status != 200 || body.isEmpty())
        return false;

    int current[3] {};
    int offered[3] {};
    if (! parseVersion (current, builtInVersion) || ! parseVersion (offered, body.toStdString()))
        return false;

    // The first number that differs decides: 1.5.0 against 1.4.2 is newer; equal versions are not.
    for (int i = 0; i < 3; ++i)
        if (offered[i] != current[i])
            return offered[i] > current[i];
    return false;
}
} // namespace UpdateCheck

UpdateResponse WebUpdateFetcher::fetch (const juce::URL& url)
{
    if (UpdateCheck::isPlaceholderHost (url.getDomain()))
        return {};

    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (timeOutMs).withNumRedirectsToFollow (maxRedirects);
    {
        std::lock_guard<std::mutex> guard (lock);
        // A cancel that came before this point stops the fetch without connecting.
        if (cancelled)
            return {};
        running = &stream;
    }

    UpdateResponse response;
    if (stream.connect (nullptr))
    {
        response.status = stream.getStatusCode();
        juce::MemoryBlock body;
        char buffer[256];
        while (body.getSize() < (size_t) maxBodyBytes && ! stream.isExhausted())
        {
            // Reads at most 256 bytes at a time and never past the limit: after 1000 bytes it asks
            // for 24.
            const auto wanted = std::min ((int) sizeof (buffer), maxBodyBytes - (int) body.getSize());
            const auto read = stream.read (buffer, wanted);
            if (read <= 0)
                break;
            body.append (buffer, (size_t) read);
        }
        response.body = body.toString();
    }

    // Cleared under the lock so that cancel never touches the stream once this call has finished
    // with it.
    std::lock_guard<std::mutex> guard (lock);
    running = nullptr;
    return response;
}

void WebUpdateFetcher::cancel()
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    if (running != nullptr)
        running->cancel();
}
