/*
 * Splits typed text into a host and a port, taking the port from the caller's default when the
 * text has none. Brackets or the number of colons decide where the host ends; the character and
 * length check then applies to either form.
 */
#include "common/direct_address.h"

#include <charconv>

namespace {

constexpr size_t kMaxHostLength = 253;

bool hostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == ':' || c == '%';
}

bool wellFormedHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength)
        return false;
    for (char c : host)
        if (!hostCharacter(c))
            return false;
    return true;
}

}  // namespace

bool ParseDirectAddress(std::string_view text, int defaultPort, std::string& host, int& port) {
    // Set before any check, so a failed parse still changes port, while host is written only on
    // success.
    port = defaultPort;
    std::string_view hostText;
    std::string_view portText;
    bool hasPort = false;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos)
            return false;
        hostText = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            portText = rest.substr(1);
            hasPort = true;
        }
    } else {
        const size_t colon = text.find(':');
        // Exactly one colon separates a port: "host:7000" splits, while "fe80::1" has two and
        // stays whole as the host.
        if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
            hostText = text.substr(0, colon);
            portText = text.substr(colon + 1);
            hasPort = true;
        } else {
            hostText = text;  // a name, an IPv4 address or a bare IPv6 address
        }
    }
    if (!wellFormedHost(hostText))
        return false;
    if (hasPort) {
        int value = 0;
        const auto [p, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // The number must use up all the text: "80x" stops early, "host:" has no digits, and a
        // value too large for int sets ec.
        if (portText.empty() || ec != std::errc() || p != portText.data() + portText.size() || value < 1 ||
            value > 65535)
            return false;
        port = value;
    }
    host = std::string(hostText);
    return true;
}

bool IsDirectAddressOrEmpty(std::string_view text) {
    std::string host;
    int port = 0;
    // The 1 is only a filler default; the parsed host and port are dropped.
    return text.empty() || ParseDirectAddress(text, 1, host, port);
}
