#pragma once
// Small pieces the community server's routes share: answers in JSON and plain text, form
// fields (their values are read with form_values.h).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/http/http_server.h"
#include "master/form_values.h"

namespace master::http {

using Json = nlohmann::json;
using engine::HttpServerRequest;
using engine::HttpServerResponse;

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

}  // namespace master::http
