/*
 * Sends one server-list request to a typed address and words the outcome as a single sentence. Ask
 * returns a request handle, and ResultText later reads that handle's success flag, body, status
 * and error. The caller passes the same address to each method, as nothing is stored here.
 */
#include "screens/community_server_check.h"

#include "engine/http/http_client.h"
#include "net/server_list_answer.h"

engine::HttpRequest CommunityServerCheck::Ask(engine::HttpClient* http, std::string_view hostAndPort) {
    if (!http)
        return {};
    return http->get("http://" + std::string(hostAndPort) + std::string(SERVER_LIST_PATHS[0]), TIMEOUT_S);
}

std::string CommunityServerCheck::AskingText(std::string_view hostAndPort) {
    return "Asking " + std::string(hostAndPort) + "...";
}

std::string CommunityServerCheck::ResultText(std::string_view hostAndPort,
                                             const engine::HttpRequest& request) {
    const std::string address(hostAndPort);
    if (request.succeeded()) {
        const ServerListAnswer answer = ReadServerListAnswer(request.body());
        if (!answer.ok)
            return address + " answers, but not as a community server.";
        // Only a count of one takes the singular: 1 gives "1 server", while 0 and 2 give "0
        // servers" and "2 servers".
        const size_t n = answer.servers.size();
        return address + " answers: " + std::to_string(n) + (n == 1 ? " server" : " servers") +
               " listed. Used from the next start.";
    }
    // A non-zero status means something replied, so the error text is used only when the status is
    // 0.
    if (request.status() != 0)
        return address + " answers, but not as a community server (HTTP " + std::to_string(request.status()) +
               ").";
    const std::string& why = request.error();
    if (why.empty())
        return "No answer from " + address + ".";
    // The HTTP client's reasons often name the address already.
    if (why.find(address) != std::string::npos)
        return "No answer: " + why + ".";
    return "No answer from " + address + ": " + why + ".";
}
