#pragma once
// Small pieces the community server's routes share: answers in JSON and plain text, form
// fields, bounded numbers, the client's address as ENet and GeoIP take it.
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/http/http_server.h"

namespace master::http {

using Json = nlohmann::json;
using engine::HttpServerRequest;
using engine::HttpServerResponse;

inline constexpr size_t kMaxGameTypeBytes = 64;
inline constexpr size_t kMaxMatchNameBytes = 64;
inline constexpr size_t kMaxCommentBytes = 256;

inline HttpServerResponse json(int status, const Json& body) {
    // Invalid UTF-8 from a client is replaced, never a reason to fail the answer.
    return {status, "application/json", body.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n", {}};
}

inline HttpServerResponse jsonError(int status, const std::string& message) {
    return json(status, Json{{"error", message}});
}

inline HttpServerResponse text(int status, std::string body) {
    return {status, "text/plain; charset=utf-8", std::move(body), {}};
}

inline std::string field(const HttpServerRequest& r, std::string_view name) {
    const std::string* v = r.param(name);
    return v ? *v : std::string();
}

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
