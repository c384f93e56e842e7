#pragma once
// The parts of an http:// or https:// URL that a request needs, and form encoding. Parsed here
// rather than by the HTTP library so that a malformed URL is refused before any traffic, with
// a reason the caller can show.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpUrl {
    bool https = false;
    std::string host;    // without the brackets of an IPv6 literal
    int port = 0;        // the scheme's default when the URL names none
    std::string target;  // path and query, never empty ("/" at least); the fragment is dropped
};

// Ordered name/value pairs of a form post.
using HttpFormFields = std::vector<std::pair<std::string, std::string>>;

// False, with a short reason in `error`, for anything but scheme://host[:port][/path][?query]
// made of printable ASCII: spaces, control characters, raw non-ASCII bytes, user names,
// a missing host, a bad port or a broken percent escape are all refused.
bool parseHttpUrl(std::string_view text, HttpUrl& out, std::string& error);

// application/x-www-form-urlencoded: letters, digits and "-._~" stay, a space becomes "+",
// every other byte (UTF-8 included) becomes %XX.
std::string formUrlEncode(const HttpFormFields& fields);

// The other way, as a server reads a form post or a query string: pairs split at "&", the
// name ends at the first "=", "+" is a space and %XX a byte. A pair with an empty name is
// dropped; a "%" not followed by two hexadecimal digits stays as it is. Order is kept.
HttpFormFields formUrlDecode(std::string_view text);

}  // namespace engine
