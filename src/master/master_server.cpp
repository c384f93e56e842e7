#include "master/master_server.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/net/enet_probe.h"
#include "master/level_check.h"
#include "master/master_log.h"
#include "master/status_page.h"
#include "net/server_list_answer.h"

namespace master {

namespace {

using Json = nlohmann::json;
using engine::HttpServerRequest;
using engine::HttpServerResponse;

constexpr size_t kMaxGameTypeBytes = 64;
constexpr size_t kMaxMatchNameBytes = 64;
constexpr size_t kMaxCommentBytes = 256;

HttpServerResponse json(int status, const Json& body) {
    // Invalid UTF-8 from a client is replaced, never a reason to fail the answer.
    return {status, "application/json", body.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n", {}};
}

HttpServerResponse jsonError(int status, const std::string& message) {
    return json(status, Json{{"error", message}});
}

HttpServerResponse text(int status, std::string body) {
    return {status, "text/plain; charset=utf-8", std::move(body), {}};
}

std::string field(const HttpServerRequest& r, std::string_view name) {
    const std::string* v = r.param(name);
    return v ? *v : std::string();
}

bool readInt(const std::string& s, int& out, int min, int max) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && ptr == end && out >= min && out <= max;
}

bool readId(const std::string& s, uint64_t& out) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && ptr == end;
}

// The address as ENet and GeoIP take it: an IPv4-mapped IPv6 address loses its prefix.
std::string plainAddress(const std::string& address) {
    constexpr std::string_view mapped = "::ffff:";
    if (address.rfind(mapped, 0) == 0 && address.find('.') != std::string::npos)
        return address.substr(mapped.size());
    return address;
}

bool printable(const std::string& s) {
    for (const unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace

MasterServer::MasterServer(MasterConfig config)
    : m_config(std::move(config)),
      m_registry(m_config.registry),
      m_limiter(m_config.requestsPerSecond, m_config.requestBurst) {}

MasterServer::~MasterServer() {
    stop();
}

double MasterServer::now() const {
    return SteadySeconds();
}

std::string MasterServer::serverListAnswer(const std::string& clientAddress) const {
    std::vector<scriptMatchMakingServer> servers;
    std::string self = m_config.publicAddress;
    if (self.empty())
        self = m_config.listenAddress == "0.0.0.0" ? "127.0.0.1" : m_config.listenAddress;
    scriptMatchMakingServer me;
    me.m_screenName = m_config.name;
    me.m_mmsIP = self;
    me.m_mmsPort = m_http.boundPort();
    me.m_natFacilitatorIP = self;
    me.m_natFacilitatorPort = udpPort() > 0 ? udpPort() : m_config.udpPort;
    servers.push_back(me);
    for (const PeerServer& p : m_config.peers)
        servers.push_back({p.name, p.host, p.httpPort, p.host, p.udpPort});
    return WriteServerListAnswer(m_countries.countryOf(clientAddress), servers);
}

bool MasterServer::start(std::string& error) {
    m_started = now();
    if (std::string geoError; !m_countries.open(m_config.geoipFile, geoError))
        LogLine("country codes: " + geoError + "; every country is 00");
    if (!m_store.open(m_config.dbFile, error)) {
        error = "cannot open the database " + m_config.dbFile + ": " + error;
        return false;
    }
    m_store.setLimits(m_config.limits);
    addRoutes();
    engine::HttpServerSettings hs;
    hs.bindAddress = m_config.listenAddress;
    hs.port = m_config.httpPort;
    hs.workerThreads = m_config.httpThreads;
    hs.maxBodyBytes = m_config.limits.maxLevelBytes + 64 * 1024;
    if (!m_http.start(hs, error))
        return false;
    if (m_config.udpPort >= 0) {
        m_tester = std::make_unique<ConnectivityTester>();
        TesterSettings ts;
        ts.bindAddress = m_config.listenAddress;
        ts.port = m_config.udpPort;
        ts.probeTimeoutSeconds = m_config.probeTimeoutSeconds;
        if (!m_tester->start(ts, error)) {
            m_http.stop();
            return false;
        }
    }
    m_stopping = false;
    m_expiry = std::thread([this] { expiryLoop(); });
    return true;
}

void MasterServer::stop() {
    {
        std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    if (m_expiry.joinable())
        m_expiry.join();
    m_http.stop();
    if (m_tester)
        m_tester->stop();
}

void MasterServer::expiryLoop() {
    const double tick = std::min(1.0, std::max(0.05, m_config.registry.expirySeconds / 4.0));
    std::unique_lock lock(m_stopMutex);
    while (!m_stopping) {
        m_stopWake.wait_for(lock, std::chrono::duration<double>(tick));
        for (const HostRecord& h : m_registry.expire(now()))
            LogLine("expired #" + std::to_string(h.id) + " \"" + h.name + "\" from " + h.address + ":" +
                    std::to_string(h.port) + ": no heartbeat for " +
                    std::to_string(static_cast<int>(m_config.registry.expirySeconds)) + " s");
    }
}

void MasterServer::addRoutes() {
    // Every route passes the per-address limit first.
    const auto limited = [this](engine::HttpHandler handler) {
        return [this, handler = std::move(handler)](const HttpServerRequest& r) {
            if (!m_limiter.allow(r.remoteAddress, now())) {
                // One line per refusal would let a flood fill the disk: every 100th is logged.
                if (m_rateRefusals.fetch_add(1) % 100 == 0)
                    LogLine("refused a request from " + r.remoteAddress + ": too many requests (" +
                            std::to_string(m_rateRefusals.load()) + " refused so far)");
                HttpServerResponse res = text(429, "too many requests\n");
                res.headers.emplace_back("Retry-After", "1");
                return res;
            }
            return handler(r);
        };
    };

    for (const std::string_view path : SERVER_LIST_PATHS)
        m_http.get(std::string(path), limited([this](const HttpServerRequest& r) {
                       return text(200, serverListAnswer(plainAddress(r.remoteAddress)));
                   }));

    m_http.get("/", limited([this](const HttpServerRequest&) {
                   StatusFacts facts;
                   facts.serverName = m_config.name;
                   facts.uptimeSeconds = now() - m_started;
                   HttpServerResponse res{
                       200, "text/html; charset=utf-8", StatusPageHtml(m_registry.all(), now(), facts), {}};
                   res.headers.emplace_back("Cache-Control", "no-store");
                   return res;
               }));

    m_http.post(std::string(FEEDBACK_PATH), limited([this](const HttpServerRequest& r) {
                    const std::string address = plainAddress(r.remoteAddress);
                    const std::string result =
                        m_store.addFeedback({field(r, "name"), field(r, "eMail"), field(r, "message"),
                                             address, m_countries.countryOf(address)});
                    LogLine(result == "OK" ? "feedback from " + address
                                           : "refused feedback from " + address + ": " + result);
                    return text(result == "OK" ? 200 : 400, result);
                }));

    m_http.post(std::string(CONTEST_PATH), limited([this](const HttpServerRequest& r) {
                    const std::string address = plainAddress(r.remoteAddress);
                    const LevelCheck check = [this](const std::string& level, std::string& why) {
                        std::lock_guard lock(m_levelCheckMutex);
                        return CheckContestLevel(level, why);
                    };
                    const std::string levelName = field(r, "levelName");
                    const std::string result = m_store.addContestLevel(
                        {field(r, "name"), field(r, "eMail"), levelName, field(r, "levelData"), address,
                         m_countries.countryOf(address)},
                        check);
                    LogLine(result == "OK" ? "contest level \"" + levelName + "\" from " + address
                                           : "refused a contest level from " + address + ": " + result);
                    return text(result == "OK" ? 200 : 400, result);
                }));

    m_http.post(
        "/api/hosts/register", limited([this](const HttpServerRequest& r) {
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
            // A listed match must be joinable: its game port has to answer first.
            if (!engine::ProbeGamePort(address, static_cast<uint16_t>(h.port), m_config.probeTimeoutSeconds))
                return refuse(409, "the game port " + std::to_string(h.port) + " did not answer");
            h.country = m_countries.countryOf(address);
            std::string token;
            switch (m_registry.add(h, token, now())) {
                case HostRegistry::AddResult::Full:
                    return refuse(503, "the host list is full");
                case HostRegistry::AddResult::TooManyFromAddress:
                    return refuse(429, "too many matches registered from this address");
                case HostRegistry::AddResult::Added:
                    break;
            }
            LogLine("registered #" + std::to_string(h.id) + " \"" + h.name + "\" (" + h.gameType + ") from " +
                    address + ":" + std::to_string(h.port) + ", " + std::to_string(h.players) + " of " +
                    std::to_string(h.limit) + " players, country " + h.country);
            return json(200, Json{{"id", std::to_string(h.id)},
                                  {"token", token},
                                  {"heartbeatSeconds", m_config.heartbeatSeconds},
                                  {"expirySeconds", m_config.registry.expirySeconds}});
        }));

    const auto owned = [](HostRegistry::Owned o) {
        switch (o) {
            case HostRegistry::Owned::Ok:
                return json(200, Json{{"ok", true}});
            case HostRegistry::Owned::Unknown:
                return jsonError(404, "no such registration (expired?)");
            case HostRegistry::Owned::NotYours:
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
                    const HostRegistry::Owned o =
                        m_registry.heartbeat(id, field(r, "token"), address, players, now());
                    if (o == HostRegistry::Owned::NotYours)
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
            const HostRegistry::Owned o = m_registry.remove(id, field(r, "token"), address, &gone);
            if (o == HostRegistry::Owned::Ok)
                LogLine("unregistered #" + std::to_string(id) + " \"" + gone.name + "\" from " + address);
            else if (o == HostRegistry::Owned::NotYours)
                LogLine("refused to unregister #" + std::to_string(id) + " for " + address +
                        ": not its owner");
            return owned(o);
        }));

    m_http.get("/api/hosts", limited([this](const HttpServerRequest& r) {
                   const double t = now();
                   Json hosts = Json::array();
                   for (const HostRecord& h : m_registry.list(field(r, "gameType")))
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
                   return json(200, Json{{"hosts", hosts}});
               }));
}

}  // namespace master
