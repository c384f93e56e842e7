#pragma once
// Values of the community server's form fields and request addresses: bounded numbers, ids,
// printable text, the client's address as ENet and GeoIP take it.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace master::http {

inline bool readInt(const std::string& s, int& out, int min, int max) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && ptr == end && out >= min && out <= max;
}

inline bool readId(const std::string& s, uint64_t& out) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && ptr == end;
}

// The address as ENet and GeoIP take it: an IPv4-mapped IPv6 address loses its prefix.
inline std::string plainAddress(const std::string& address) {
    constexpr std::string_view mapped = "::ffff:";
    if (address.rfind(mapped, 0) == 0 && address.find('.') != std::string::npos)
        return address.substr(mapped.size());
    return address;
}

inline bool printable(const std::string& s) {
    for (const unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace master::http
