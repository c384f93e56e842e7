#pragma once
// The settings screen's check of a community server address: one server-list request (the one
// the game makes at start-up), and what its answer says in one line for the screen. The request
// runs on the HTTP client's workers; the screen reads its handle each frame.
#include <string>
#include <string_view>

#include "engine/http/http_request.h"

namespace engine {
class HttpClient;
}

struct CommunityServerCheck {
    static constexpr double TIMEOUT_S = 5.0;

    // The request for HOST:PORT; an empty (failed) handle without a client.
    static engine::HttpRequest Ask(engine::HttpClient* http, std::string_view hostAndPort);
    // The line shown while it runs.
    static std::string AskingText(std::string_view hostAndPort);
    // The line for a finished request: it answers with a server list, it answers something
    // else, or it does not answer (with the reason).
    static std::string ResultText(std::string_view hostAndPort, const engine::HttpRequest& request);
};
