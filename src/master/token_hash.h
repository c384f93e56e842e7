#pragma once
// Stores keep a hash of a registration's secret token, never the token itself: whoever reads
// a store (or a Redis dump) cannot renew or remove someone else's match.
#include <string>
#include <string_view>

namespace master {

// SHA-256 of the text, as 64 lowercase hex digits.
std::string TokenHash(std::string_view token);

}  // namespace master
