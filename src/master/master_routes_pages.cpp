// The community server's pages: both server-list endpoints, the status page, and the
// feedback and level-contest posts.
#include "master/http_answers.h"
#include "master/level_check.h"
#include "master/master_log.h"
#include "master/master_server.h"
#include "master/status_page.h"
#include "net/server_list_answer.h"

namespace master {

using namespace http;

void MasterServer::addPageRoutes() {
    // Both paths get the same answer, and each handler has its own wrapper around the one shared
    // limiter. The client's address matters because the answer includes the country looked up from
    // it.
    for (const std::string_view path : SERVER_LIST_PATHS)
        m_http.get(std::string(path), limited([this](const HttpServerRequest& r) {
                       return text(200, serverListAnswer(plainAddress(r.remoteAddress)));
                   }));

    m_http.get("/", limited([this](const HttpServerRequest&) {
                   StatusFacts facts;
                   facts.serverName = m_config.name;
                   // Counted from m_started, which start() sets first of all, so the time spent
                   // opening databases is included.
                   facts.uptimeSeconds = now() - m_started;
                   HttpServerResponse res{
                       200, "text/html; charset=utf-8", StatusPageHtml(m_hosts->all(), now(), facts), {}};
                   // The page shows the hosts and uptime of this moment; without the header a
                   // browser or proxy could keep showing an old copy.
                   res.headers.emplace_back("Cache-Control", "no-store");
                   return res;
               }));

    m_http.post(std::string(FEEDBACK_PATH), limited([this](const HttpServerRequest& r) {
                    const std::string address = plainAddress(r.remoteAddress);
                    // The braces fill the post by position: name, eMail, message, address,
                    // country. Swapping two of them would still compile, as they are all strings.
                    const std::string result =
                        m_store.addFeedback({field(r, "name"), field(r, "eMail"), field(r, "message"),
                                             address, m_countries.countryOf(address)});
                    // The store reports success as exactly "OK". Any other text is the reason for
                    // refusal, which goes to the log and to the client with status 400.
                    LogLine(result == "OK" ? "feedback from " + address
                                           : "refused feedback from " + address + ": " + result);
                    return text(result == "OK" ? 200 : 400, result);
                }));

    m_http.post(std::string(CONTEST_PATH), limited([this](const HttpServerRequest& r) {
                    const std::string address = plainAddress(r.remoteAddress);
                    // Passed into the store rather than run here, so that the level is parsed only
                    // after the cheaper size and character checks have passed. The lock lets one
                    // level be read at a time, and it is released before the store takes its own
                    // mutex for the insert.
                    const LevelCheck check = [this](const std::string& level, std::string& why) {
                        std::lock_guard lock(m_levelCheckMutex);
                        return CheckContestLevel(level, why);
                    };
                    const std::string levelName = field(r, "levelName");
                    // Positional again, with levelName and levelData between eMail and address. As
                    // with feedback, "OK" is the only success value.
                    const std::string result = m_store.addContestLevel(
                        {field(r, "name"), field(r, "eMail"), levelName, field(r, "levelData"), address,
                         m_countries.countryOf(address)},
                        check);
                    LogLine(result == "OK" ? "contest level \"" + levelName + "\" from " + address
                                           : "refused a contest level from " + address + ": " + result);
                    return text(result == "OK" ? 200 : 400, result);
                }));
}

}  // namespace master
