#pragma once
// The feedback form's post to the community server: the address from the "community server"
// setting, the form fields, and how the answer is read. Only an answer of exactly "OK" is a
// success.
#include <string>
#include <string_view>

#include "engine/http/http_request.h"
#include "engine/http/http_url.h"

namespace engine {
class PreferenceStore;
}

struct FeedbackPost {
    // The preference key of the community server's address (host:port, or a full http URL).
    // The network manager's server list uses the same server.
    static constexpr std::string_view COMMUNITY_SERVER_KEY = "communityServer";
    static constexpr std::string_view DEFAULT_COMMUNITY_SERVER = "127.0.0.1:23466";
    static constexpr std::string_view FEEDBACK_PATH = "/Voidarena/voidArena-Feedback.php";
    // The editor's level contest posts to the same server.
    static constexpr std::string_view CONTEST_PATH = "/Voidarena/voidArena-eMail.php";
    static constexpr double TIMEOUT_S = 15.0;

    static constexpr std::string_view RESULT_EMPTY = "RESULT - EMPTY FEEDBACK";
    static constexpr std::string_view RESULT_FAILED = "RESULT - FAILED";
    static constexpr std::string_view RESULT_SUCCESS = "RESULT - SUCCESS";

    // The setting's value; the default without a store or key.
    static std::string CommunityServer(const engine::PreferenceStore* store);
    // The endpoint on that server; empty when the setting is empty.
    static std::string FeedbackUrl(std::string_view communityServer) {
        return EndpointUrl(communityServer, FEEDBACK_PATH);
    }
    // An endpoint path on that server; empty when the setting is empty.
    static std::string EndpointUrl(std::string_view communityServer, std::string_view path);
    // The three fields; an empty name or e-mail goes as "?".
    static engine::HttpFormFields Fields(std::string_view name, std::string_view eMail,
                                         std::string_view message);
    // Success only for a 2xx answer whose text is exactly "OK".
    static bool Succeeded(const engine::HttpRequest& request);
};
