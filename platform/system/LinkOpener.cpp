/*
 * Checks a link, records it, then launches it. isAcceptable tests the characters, the scheme and
 * the host in turn, and a refused link is neither recorded nor launched. The record and the launch
 * switch share one static state, and clearing the record leaves the switch as it is.
 */
#include "platform/system/LinkOpener.h"

#include "platform/log/Log.h"
#include "platform/system/LinkLauncher.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fmt/format.h>

namespace engine {

namespace {

struct LinkState {
    std::vector<std::string> opened;
    bool launch = true;
};

LinkState& state() {
    static LinkState links;
    return links;
}

bool isControlOrSpace(char character) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the <= 0x20 test, so
    // non-ASCII text would be refused without this cast.
    const auto byte = static_cast<unsigned char>(character);
    return byte <= 0x20 || byte == 0x7f;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values other than EOF, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The host of "scheme://[user@]host[:port][/...]", empty when there is none.
std::string_view hostOf(std::string_view afterScheme) {
    // The authority ends at the first slash, question mark or hash; without one, the whole rest is
    // taken.
    std::string_view authority = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    // The user part goes first, since it may hold a colon that would be taken for the port. The
    // last @ counts: "a:b@host:80" leaves "host:80".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // An IPv6 host contains colons, so it is cut at the bracket instead: "[::1]:80" gives "::1".
    // An unclosed bracket gives no host.
    if (authority.starts_with('[')) {
        const auto closing = authority.find(']');
        return closing == std::string_view::npos ? std::string_view() : authority.substr(1, closing - 1);
    }
    // "host:80" gives "host", while ":80" gives an empty host and is refused.
    return authority.substr(0, authority.find(':'));
}

bool isAcceptable(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), isControlOrSpace)) {
        return false;
    }
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (startsWithIgnoringCase(url, scheme)) {
            return !hostOf(url.substr(scheme.size())).empty();
        }
    }
    return false;
}

// The url as one printable line: control characters become escapes such as \n or \x1b.
std::string escaped(std::string_view url) {
    std::string result;
    for (const char character : url) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '\n') {
            result += "\\n";
        } else if (character == '\r') {
            result += "\\r";
        } else if (character == '\t') {
            result += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            result += fmt::format("\\x{:02x}", byte);
        } else {
            result += character;
        }
    }
    return result;
}

} // namespace

bool LinkOpener::open(std::string_view url) {
    if (!isAcceptable(url)) {
        Log::warning("Refused to open link: " + escaped(url));
        return false;
    }
    std::string link(url);
    // Recorded before the launch, so a link whose launch fails still appears in openedLinks.
    state().opened.push_back(link);
    return !state().launch || launchLink(link);
}

std::vector<std::string> LinkOpener::openedLinks() {
    return state().opened;
}

void LinkOpener::clearRecord() {
    state().opened.clear();
}

void LinkOpener::setLaunchEnabled(bool enabled) {
    state().launch = enabled;
}

} // namespace engine
