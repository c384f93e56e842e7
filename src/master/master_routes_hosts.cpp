// The community server's JSON host list: register (after the game-port probe), heartbeat,
// unregister, list by game type.
#include <algorithm>
#include <optional>
#include <thread>

#include "engine/net/enet_probe.h"
#include "master/host_request_checks.h"
#include "master/http_answers.h"
#include "master/master_log.h"
#include "master/master_server.h"

namespace master {

using namespace http;

// Polls the tester's facilitator, on the same steady clock now() uses, until the address and port
// pair shows up or the deadline passes. The lookup comes before the deadline test, so a host that
// is already registered returns at once, and even a zero time-out gets one lookup. The wait blocks
// the HTTP worker that runs the handler.
bool MasterServer::natHostRegistered(const std::string& address, int port) const {
    // Without a UDP side there is no tester and hence no facilitator, so a useNat registration is
    // refused at once instead of after the time-out.
    const NatFacilitator* facilitator = m_tester ? m_tester->facilitator() : nullptr;
    if (!facilitator)
        return false;
    // The host registers with the facilitator as it registers here: give its datagram a moment.
    const double until = now() + m_config.probeTimeoutSeconds;
    while (!facilitator->isRegistered(address, port, SteadySeconds())) {
        if (now() >= until)
            return false;
        // With the default time-out of 2 s, a pause of 20 ms allows roughly 100 lookups before the
        // host is given up.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Registers the handlers only; their bodies run later on HTTP worker threads, which is why they
// capture this and reach shared state through the store, the cache and the config. Register and
// unregister clear the list cache because they change which matches exist.
void MasterServer::addHostRoutes() {
    m_http.post(
        "/api/hosts/register", limited([this](const HttpServerRequest& r) {
            RegistrationRequest request = ReadRegistration(r.params, r.remoteAddress);
            HostRecord& h = request.record;
            // An alias into request.record, not a copy: request has to stay alive, and its address
            // unchanged, until the handler returns.
            const std::string& address = h.address;
            // Logs the reason and sends the same text to the client, so the log and the answer
            // cannot differ.
            const auto refuse = [&](int status, const std::string& why) {
                LogLine("refused a registration from " + address + ": " + why);
                return jsonError(status, why);
            };
            if (request.refusal.refused())
                return refuse(request.refusal.status, request.refusal.reason);
            // A listed match must be joinable: its game port has to answer first, or, behind a
            // NAT, its host must be reachable through the facilitator.
            if (h.useNat) {
                // The wait or probe comes before the store is touched, so a host that fails it
                // never takes a place in the list.
                if (!natHostRegistered(address, h.port))
                    return refuse(409, "the host of game port " + std::to_string(h.port) +
                                           " is not registered with the NAT facilitator");
            } else if (!engine::ProbeGamePort(address, static_cast<uint16_t>(h.port),
                                              m_config.probeTimeoutSeconds)) {
                return refuse(409, "the game port " + std::to_string(h.port) + " did not answer");
            }
            // Set before add(), so that the record handed to the store already carries its
            // country.
            h.country = m_countries.countryOf(address);
            std::string token;
            // Only Added leaves the switch; the other results answer at once. A full or
            // unavailable list is the server's state (503), while too many matches from one
            // address is the caller's doing (429).
            switch (m_hosts->add(h, token, now())) {
                case HostStore::AddResult::Full:
                    return refuse(503, "the host list is full");
                case HostStore::AddResult::Unavailable:
                    return refuse(503, "the host list is unavailable, try again later");
                case HostStore::AddResult::TooManyFromAddress:
                    return refuse(429, "too many matches registered from this address");
                case HostStore::AddResult::Added:
                    break;
            }
            // Cached answers were built without this match. Dropping them lets the next list
            // request show it, rather than one up to listCacheSeconds later.
            m_listCache.clear();
            LogLine("registered #" + std::to_string(h.id) + " \"" + h.name + "\" (" + h.gameType + ") from " +
                    address + ":" + std::to_string(h.port) + ", " + std::to_string(h.players) + " of " +
                    std::to_string(h.limit) + " players, country " + h.country);
            // The id travels as a string because many JSON readers hold numbers as doubles, which
            // are exact only up to 2^53. The token must come back with each heartbeat and
            // unregister call, and the two periods tell the host how often to report and when
            // silence ends its listing.
            return json(200, Json{{"id", std::to_string(h.id)},
                                  {"token", token},
                                  {"heartbeatSeconds", m_config.heartbeatSeconds},
                                  {"expirySeconds", m_config.registry.expirySeconds}});
        }));

    // Turns the store's ownership verdict into an answer, shared by heartbeat and unregister so
    // that both give the same codes. The handlers capture it by value because they outlive this
    // function's locals.
    const auto owned = [](HostStore::Owned o) {
        switch (o) {
            case HostStore::Owned::Ok:
                return json(200, Json{{"ok", true}});
            case HostStore::Owned::Unknown:
                return jsonError(404, "no such registration (expired?)");
            case HostStore::Owned::Unavailable:
                return jsonError(503, "the host list is unavailable, try again later");
            case HostStore::Owned::NotYours:
                break;
        }
        // Reached by NotYours, the one case that breaks out of the switch.
        return jsonError(403, "that registration belongs to another host");
    };

    m_http.post("/api/hosts/heartbeat", limited([this, owned](const HttpServerRequest& r) {
                    const OwnedRequest q = ReadHeartbeat(r.params, r.remoteAddress);
                    if (q.refusal.refused())
                        return jsonError(q.refusal.status, q.refusal.reason);
                    // The store judges id, token and sender address together and takes the new
                    // player count. The list cache is left alone here, so a changed count can
                    // appear up to listCacheSeconds late, in exchange for not rebuilding lists at
                    // each heartbeat.
                    const HostStore::Owned o = m_hosts->heartbeat(q.id, q.token, q.address, q.players, now());
                    if (o == HostStore::Owned::NotYours)
                        LogLine("refused a heartbeat for #" + std::to_string(q.id) + " from " + q.address +
                                ": not its owner");
                    return owned(o);
                }));

    m_http.post(
        "/api/hosts/unregister", limited([this, owned](const HttpServerRequest& r) {
            const OwnedRequest q = ReadUnregister(r.params, r.remoteAddress);
            if (q.refusal.refused())
                return jsonError(q.refusal.status, q.refusal.reason);
            const uint64_t id = q.id;
            const std::string& address = q.address;
            // Receives the removed record, since the request itself carries no name for the log
            // line. It is read only when the result is Ok.
            HostRecord gone;
            const HostStore::Owned o = m_hosts->remove(id, q.token, address, &gone);
            // Nothing left the list unless the result is Ok, so a refused call cannot force other
            // clients' lists to be rebuilt.
            if (o == HostStore::Owned::Ok)
                m_listCache.clear();
            if (o == HostStore::Owned::Ok)
                LogLine("unregistered #" + std::to_string(id) + " \"" + gone.name + "\" from " + address);
            else if (o == HostStore::Owned::NotYours)
                LogLine("refused to unregister #" + std::to_string(id) + " for " + address +
                        ": not its owner");
            return owned(o);
        }));

    m_http.get("/api/hosts", limited([this](const HttpServerRequest& r) {
                   // One time serves the cache, the store read and the ages below, so they agree
                   // within an answer.
                   const double t = now();
                   const std::string gameType = field(r, "gameType");
                   // No game type lists nothing (an empty one would mean every type to the store).
                   if (gameType.empty())
                       return json(200, Json{{"hosts", Json::array()}});
                   // Answers are cached per game type. The builder returns nullopt when the store
                   // cannot be read, which becomes the 503 below instead of an empty list that
                   // would look like "no matches".
                   const std::optional<std::string> body =
                       m_listCache.get(gameType, t, [&]() -> std::optional<std::string> {
                           std::vector<HostRecord> listed;
                           if (!m_hosts->read(gameType, t, listed))
                               return std::nullopt;
                           Json hosts = Json::array();
                           // The age is cut to whole seconds: a match registered at 100.2 and
                           // listed at 130.9 shows 30. While the cached text is reused, that
                           // figure stands still.
                           for (const HostRecord& h : listed)
                               hosts.push_back(Json{{"id", std::to_string(h.id)},
                                                    {"name", h.name},
                                                    {"comment", h.comment},
                                                    {"address", h.address},
                                                    {"port", h.port},
                                                    {"players", h.players},
                                                    {"limit", h.limit},
                                                    {"useNat", h.useNat},
                                                    {"country", h.country},
                                                    {"seconds", static_cast<long long>(t - h.registeredAt)}});
                           return json(200, Json{{"hosts", hosts}}).body;
                       });
                   if (!body)
                       return jsonError(503, "the host list is unavailable, try again later");
                   return HttpServerResponse{200, "application/json", *body, {}};
               }));
}

}  // namespace master
