/*
 * Splits a URL into the scheme flag, host, port and request target that a transfer needs, and
 * converts form fields to and from their URL-encoded text. Parsing checks the bytes first, then
 * works from left to right and stops at the first problem with a reason. The form side is strict
 * when writing and lenient when reading: the encoder escapes everything outside a small plain set,
 * while the decoder accepts broken escapes as ordinary text. Character tests are plain ASCII
 * comparisons, so the locale has no influence.
 */
#include "engine/http/http_url.h"

namespace engine {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes never allowed anywhere in a URL we send: they would break the request line or are
// read differently by different servers.
bool isForbidden(char c) {
    // Where char is signed, bytes from 0x80 up are negative; the cast makes the range test see
    // their real values.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F)
        return true;
    return std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool parsePort(std::string_view digits, int& port) {
    // Five digits keep the value at 99999 or less, so the int cannot overflow; 65536 gets through
    // here and fails the range check below. Leading zeros are accepted: "00080" is 80.
    if (digits.empty() || digits.size() > 5)
        return false;
    int value = 0;
    for (char c : digits) {
        if (!isDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

bool validHostName(std::string_view host) {
    if (host.empty())
        return false;
    // Counts the characters since the last dot, so zero at a dot means an empty label.
    size_t labelLength = 0;
    for (size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        if (c == '.') {
            if (labelLength == 0)
                return false;  // ".x", "a..b"
            labelLength = 0;
            continue;
        }
        if (!isAlpha(c) && !isDigit(c) && c != '-' && c != '_')
            return false;
        // A hyphen is refused only at the start of a label: "-a" fails, "a-" passes.
        if (c == '-' && labelLength == 0)
            return false;
        ++labelLength;
    }
    return true;  // one trailing dot (a fully qualified name) is fine
}

bool validIpv6(std::string_view host) {
    if (host.size() < 2 || host.find(':') == std::string_view::npos)
        return false;
    for (char c : host)
        if (!isHex(c) && c != ':' && c != '.')
            return false;
    return true;
}

bool fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

}  // namespace

bool parseHttpUrl(std::string_view text, HttpUrl& out, std::string& error) {
    for (char c : text)
        if (isForbidden(c))
            return fail(error, "the URL contains a space, a control character or a non-ASCII byte");

    const size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0)
        return fail(error, "the URL has no scheme (http:// or https://)");
    const std::string scheme = lower(text.substr(0, schemeEnd));
    HttpUrl url;
    if (scheme == "http") {
        url.port = 80;
    } else if (scheme == "https") {
        url.https = true;
        url.port = 443;
    } else {
        return fail(error, "only http:// and https:// URLs are supported");
    }

    const std::string_view rest = text.substr(schemeEnd + 3);
    // Cutting the authority off first keeps an "@" or ":" in the path or query from being taken
    // for a user name or a port.
    const size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view remainder =
        authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);

    if (authority.find('@') != std::string_view::npos)
        return fail(error, "user names in URLs are not supported");

    std::string_view host;
    std::string_view portText;
    bool hasPort = false;
    // Brackets are handled before any search for a port, because the address itself contains
    // colons. "[::1]:8080" gives host "::1", without brackets, and port text "8080".
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return fail(error, "the URL has an unclosed IPv6 address");
        host = authority.substr(1, close - 1);
        if (!validIpv6(host))
            return fail(error, "the URL has a malformed IPv6 address");
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return fail(error, "the URL has a malformed host");
            hasPort = true;
            portText = after.substr(1);
        }
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
        if (host.empty())
            return fail(error, "the URL has no host");
        if (!validHostName(host))
            return fail(error, "the URL has a malformed host");
    }
    // hasPort tells "host:" from "host": the first has an empty port text and is refused, the
    // second keeps the scheme's default.
    if (hasPort && !parsePort(portText, url.port))
        return fail(error, "the URL has a bad port (1 to 65535)");

    // The fragment is meant for the client alone and is not sent.
    remainder = remainder.substr(0, remainder.find('#'));
    for (size_t i = 0; i < remainder.size(); ++i)
        if (remainder[i] == '%' &&
            (i + 2 >= remainder.size() || !isHex(remainder[i + 1]) || !isHex(remainder[i + 2])))
            return fail(error, "the URL has a broken percent escape");

    url.host = std::string(host);
    // A request target has to start with a slash: an empty remainder becomes "/", and "?q=1"
    // becomes "/?q=1".
    url.target = (remainder.empty() || remainder.front() == '?') ? "/" + std::string(remainder)
                                                                 : std::string(remainder);
    out = std::move(url);
    error.clear();
    return true;
}

// Escaping names and values separately keeps their own "&" and "=" apart from the separators: the
// value "a b&c" is written "a+b%26c". A literal "+" becomes "%2B", since a bare one reads back as
// a space.
std::string formUrlEncode(const HttpFormFields& fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto append = [&out](const std::string& s) {
        for (char c : s) {
            if (isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += c;
            } else if (c == ' ') {
                out += '+';
            } else {
                // Unsigned, because a negative char would index outside kHex. Byte 0xC3 gives 12
                // and 3, written "%C3".
                const auto u = static_cast<unsigned char>(c);
                out += '%';
                out += kHex[u >> 4];
                out += kHex[u & 0x0F];
            }
        }
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += '&';
        append(fields[i].first);
        out += '=';
        append(fields[i].second);
    }
    return out;
}

namespace {

// The caller must have checked isHex(); other characters give a meaningless number.
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". A "%" without two hex digits
// after it stays as it is: "100%" is unchanged.
std::string formUnescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && isHex(s[i + 1]) && isHex(s[i + 2])) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Splits before unescaping, so an encoded "&" or "=" stays inside its field. "a=1&&b&=x" gives
// ("a", "1") and ("b", ""): pairs without a name are dropped, and repeated names are kept in
// order.
HttpFormFields formUrlDecode(std::string_view text) {
    HttpFormFields fields;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        // Advanced before the continue below, so a skipped pair cannot stall the loop.
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        // Only the first "=" separates: "a=b=c" has the value "b=c".
        const size_t eq = pair.find('=');
        std::string name = formUnescape(pair.substr(0, eq));
        if (name.empty())
            continue;
        std::string value = eq == std::string_view::npos ? std::string() : formUnescape(pair.substr(eq + 1));
        fields.emplace_back(std::move(name), std::move(value));
    }
    return fields;
}

}  // namespace engine
