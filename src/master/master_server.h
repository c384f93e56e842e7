#pragma once
// One community server: the list-server endpoints, the JSON host list, the feedback and
// contest posts, the status page (HTTP), and the connectivity tester (UDP).
//
// JSON host list (form posts; answers are JSON objects, errors {"error": "..."}):
//   POST /api/hosts/register    gameType, name, comment, port, players, limit, useNat
//        -> {"id": "7", "token": "...", "heartbeatSeconds": 20, "expirySeconds": 60}
//        The match is listed under the address the request came from, once its game port
//        answers the game's own handshake, or, with useNat=1, once that host keeps a
//        registration with the NAT facilitator for that port.
//   POST /api/hosts/heartbeat   id, token, players     -> {"ok": true}
//   POST /api/hosts/unregister  id, token              -> {"ok": true}
//   GET  /api/hosts?gameType=T  -> {"hosts": [{"id", "name", "comment", "address", "port",
//        "players", "limit", "useNat", "country", "seconds"}]} in registration order
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/geo/country_lookup.h"
#include "engine/http/http_server.h"
#include "master/connectivity_tester.h"
#include "master/host_store.h"
#include "master/list_answer_cache.h"
#include "master/master_store.h"
#include "master/rate_limiter.h"

namespace master {

struct PeerServer {
    std::string name;
    std::string host;
    int httpPort = 0;
    int udpPort = 0;
};

struct MasterConfig {
    std::string listenAddress = "0.0.0.0";
    int httpPort = 23466;       // 0: any free port
    std::string publicAddress;  // listed for this server; empty: the listen address (127.0.0.1 for any)
    std::string name = "Community server";
    std::vector<PeerServer> peers;
    int udpPort = 50005;           // 0: any free port; -1: no UDP side
    std::string udpSecondAddress;  // a second address the connectivity tester probes from; empty: none
    std::string dbFile = "cavewing-master.sqlite";
    std::string geoipFile = std::string(engine::CountryLookup::DEFAULT_DATABASE);
    RegistrySettings registry;
    // HOST:PORT of a Redis server whose host list this server shares with others; empty: the
    // host list lives in this process.
    std::string redisHost;
    int redisPort = 0;
    double heartbeatSeconds = 20.0;
    double listCacheSeconds = 1.0;  // how long a list answer is reused; 0: built for every request
    double probeTimeoutSeconds = 2.0;
    FacilitatorSettings facilitator;
    double requestsPerSecond = 20.0;  // per address; 0: no limit
    double requestBurst = 40.0;
    int httpThreads = 8;
    StoreLimits limits;
};

class MasterServer {
public:
    explicit MasterServer(MasterConfig config);
    ~MasterServer();
    MasterServer(const MasterServer&) = delete;
    MasterServer& operator=(const MasterServer&) = delete;

    bool start(std::string& error);
    void stop();
    int httpPort() const { return m_http.boundPort(); }
    int udpPort() const { return m_tester ? m_tester->boundPort() : -1; }

    HostStore& registry() { return *m_hosts; }
    MasterStore& store() { return m_store; }
    // The list answer this server gives a client at that address.
    std::string serverListAnswer(const std::string& clientAddress) const;

private:
    void addRoutes();
    void addPageRoutes();  // master_routes_pages.cpp
    void addHostRoutes();  // master_routes_hosts.cpp
    engine::HttpHandler limited(engine::HttpHandler handler);
    void expiryLoop();
    // Whether a NAT host at that address keeps a facilitator registration for that game port
    // (waiting up to the probe time-out for it).
    bool natHostRegistered(const std::string& address, int port) const;
    double now() const;
    // The address this server gives for itself in the server list.
    std::string serverListSelf() const;

    MasterConfig m_config;
    engine::HttpServer m_http;
    std::unique_ptr<HostStore> m_hosts;
    ListAnswerCache m_listCache;
    MasterStore m_store;
    engine::CountryLookup m_countries;
    RateLimiter m_limiter;
    std::unique_ptr<RedisNatShare> m_natShare;  // with --redis; before the tester, which uses it
    std::unique_ptr<ConnectivityTester> m_tester;
    double m_started = 0.0;

    std::mutex m_levelCheckMutex;  // the level reader uses the game's process-wide state
    std::atomic<long long> m_rateRefusals{0};
    std::atomic<int> m_probesRunning{0};

    std::mutex m_stopMutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    std::thread m_expiry;
};

}  // namespace master
