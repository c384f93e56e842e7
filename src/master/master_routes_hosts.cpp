// The community server's JSON host list: register (after the game-port probe), heartbeat,
// unregister, list by game type.
#include <algorithm>
#include <optional>
#include <thread>

#include "engine/net/enet_probe.h"
#include "master/http_answers.h"
#include "master/master_log.h"
#include "master/master_server.h"

namespace master {

using namespace http;

bool MasterServer::natHostRegistered(const std::string& address, int port) const {
    const NatFacilitator* facilitator = m_tester ? m_tester->facilitator() : nullptr;
    if (!facilitator)
        return false;
    // The host registers with the facilitator as it registers here: give its datagram a moment.
    const double until = now() + m_config.probeTimeoutSeconds;
    while (!facilitator->isRegistered(address, port, SteadySeconds())) {
        if (now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void MasterServer::addHostRoutes() {
    m_http.post("/api/hosts/register", limited([this](const HttpServerRequest& r) {
                    const std::string address = plainAddress(r.remoteAddress);
                    const auto refuse = [&](int status, const std::string& why) {
                        LogLine("refused a registration from " + address + ": " + why);
                        return jsonError(status, why);
                    };
                    HostRecord h;
                    h.gameType = field(r, "gameType");
                    h.name = field(r, "name");
                    h.comment = field(r, "comment");
                    h.address = address;
                    h.useNat = field(r, "useNat") == "1";
                    if (h.gameType.empty() || h.gameType.size() > kMaxGameTypeBytes || !printable(h.gameType))
                        return refuse(400, "gameType must be 1 to 64 printable bytes");
                    if (h.name.size() > kMaxMatchNameBytes || !printable(h.name))
                        return refuse(400, "name must be at most 64 printable bytes");
                    if (h.comment.size() > kMaxCommentBytes || !printable(h.comment))
                        return refuse(400, "comment must be at most 256 printable bytes");
                    if (!readInt(field(r, "port"), h.port, 1, 65535))
                        return refuse(400, "port must be 1..65535");
                    if (!readInt(field(r, "limit"), h.limit, 1, 64))
                        return refuse(400, "limit must be 1..64");
                    if (!readInt(field(r, "players"), h.players, 0, 64))
                        return refuse(400, "players must be 0..64");
                    if (address.find(':') != std::string::npos)
                        return refuse(400, "only IPv4 hosts can be listed");
                    // A listed match must be joinable: its game port has to answer first, or, behind a
                    // NAT, its host must be reachable through the facilitator.
                    if (h.useNat) {
                        if (!natHostRegistered(address, h.port))
                            return refuse(409, "the host of game port " + std::to_string(h.port) +
                                                   " is not registered with the NAT facilitator");
                    } else if (!engine::ProbeGamePort(address, static_cast<uint16_t>(h.port),
                                                      m_config.probeTimeoutSeconds)) {
                        return refuse(409, "the game port " + std::to_string(h.port) + " did not answer");
                    }
                    h.country = m_countries.countryOf(address);
                    std::string token;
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
                    m_listCache.clear();
                    LogLine("registered #" + std::to_string(h.id) + " \"" + h.name + "\" (" + h.gameType +
                            ") from " + address + ":" + std::to_string(h.port) + ", " +
                            std::to_string(h.players) + " of " + std::to_string(h.limit) +
                            " players, country " + h.country);
                    return json(200, Json{{"id", std::to_string(h.id)},
                                          {"token", token},
                                          {"heartbeatSeconds", m_config.heartbeatSeconds},
                                          {"expirySeconds", m_config.registry.expirySeconds}});
                }));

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
        return jsonError(403, "that registration belongs to another host");
    };

    m_http.post("/api/hosts/heartbeat", limited([this, owned](const HttpServerRequest& r) {
                    uint64_t id = 0;
                    int players = -1;
                    if (!readId(field(r, "id"), id))
                        return jsonError(400, "id is missing");
                    if (r.param("players") && !readInt(field(r, "players"), players, 0, 64))
                        return jsonError(400, "players must be 0..64");
                    const std::string address = plainAddress(r.remoteAddress);
                    const HostStore::Owned o =
                        m_hosts->heartbeat(id, field(r, "token"), address, players, now());
                    if (o == HostStore::Owned::NotYours)
                        LogLine("refused a heartbeat for #" + std::to_string(id) + " from " + address +
                                ": not its owner");
                    return owned(o);
                }));

    m_http.post(
        "/api/hosts/unregister", limited([this, owned](const HttpServerRequest& r) {
            uint64_t id = 0;
            if (!readId(field(r, "id"), id))
                return jsonError(400, "id is missing");
            const std::string address = plainAddress(r.remoteAddress);
            HostRecord gone;
            const HostStore::Owned o = m_hosts->remove(id, field(r, "token"), address, &gone);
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
                   const double t = now();
                   const std::string gameType = field(r, "gameType");
                   // No game type lists nothing (an empty one would mean every type to the store).
                   if (gameType.empty())
                       return json(200, Json{{"hosts", Json::array()}});
                   const std::optional<std::string> body =
                       m_listCache.get(gameType, t, [&]() -> std::optional<std::string> {
                           std::vector<HostRecord> listed;
                           if (!m_hosts->read(gameType, t, listed))
                               return std::nullopt;
                           Json hosts = Json::array();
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
