/*
 * Builds, runs and shuts down the community server around a single config. start() opens the
 * stores, adds the routes, then brings up HTTP, the optional UDP tester and a sweep thread; stop()
 * takes them down again. Requests pass the rate limiter before their handler, and handlers share
 * the host store, the list cache and the country lookup with each other. The sweep thread drops
 * hosts that went silent and clears the cached lists when it does.
 */
#include "master/master_server.h"

#include "master/host_registry.h"
#include "master/http_answers.h"
#include "master/master_log.h"
#include "master/redis_host_store.h"
#include "net/server_list_answer.h"

namespace master {

using namespace http;

// Members initialise in the order the class declares them, so m_config is filled before the others
// read it. The in-process registry is the default host store; start() replaces it when Redis is
// configured.
MasterServer::MasterServer(MasterConfig config)
    : m_config(std::move(config)),
      m_hosts(std::make_unique<HostRegistry>(m_config.registry)),
      m_listCache(m_config.listCacheSeconds),
      m_limiter(m_config.requestsPerSecond, m_config.requestBurst) {}

// The sweep thread must be joined before its std::thread is destroyed, or the program terminates.
MasterServer::~MasterServer() {
    stop();
}

double MasterServer::now() const {
    return SteadySeconds();
}

std::string MasterServer::serverListSelf() const {
    if (!m_config.publicAddress.empty())
        return m_config.publicAddress;
    return m_config.listenAddress == "0.0.0.0" ? "127.0.0.1" : m_config.listenAddress;
}

// Lists this server first, then the peers in config order. The bound ports are used because a
// configured 0 means the system chose one; without a tester udpPort() is -1 and the configured
// value is listed.
std::string MasterServer::serverListAnswer(const std::string& clientAddress) const {
    std::vector<scriptMatchMakingServer> servers;
    const std::string self = serverListSelf();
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

// The order matters: the host store must be final before the routes go live, since their handlers
// use it from the first request. A missing country database is only logged, while a failing
// database, Redis, HTTP or UDP start returns false with error set.
bool MasterServer::start(std::string& error) {
    m_started = now();
    if (std::string geoError; !m_countries.open(m_config.geoipFile, geoError))
        LogLine("country codes: " + geoError + "; every country is 00");
    if (!m_store.open(m_config.dbFile, error)) {
        error = "cannot open the database " + m_config.dbFile + ": " + error;
        return false;
    }
    m_store.setLimits(m_config.limits);
    if (!m_config.redisHost.empty()) {
        RedisStoreSettings rs;
        rs.redis.host = m_config.redisHost;
        rs.redis.port = m_config.redisPort;
        // With the default 8 threads this gives 9 connections, and 10 for the NAT share below.
        rs.redis.connections = m_config.httpThreads + 1;  // every worker and the sweep at once
        auto shared = std::make_unique<RedisHostStore>(m_config.registry, rs);
        if (!shared->connect(error))
            return false;
        m_hosts = std::move(shared);
        if (m_config.udpPort >= 0) {
            NatShareSettings ns;
            ns.redis = rs.redis;
            ns.redis.connections = m_config.httpThreads + 2;  // and the tester's two threads
            ns.expirySeconds = m_config.facilitator.expirySeconds;
            m_natShare = std::make_unique<RedisNatShare>(ns);
            if (!m_natShare->connect(error))
                return false;
        }
        LogLine("host list shared through Redis at " + m_config.redisHost + ":" +
                std::to_string(m_config.redisPort));
    }
    addRoutes();
    engine::HttpServerSettings hs;
    hs.bindAddress = m_config.listenAddress;
    hs.port = m_config.httpPort;
    hs.workerThreads = m_config.httpThreads;
    // Follows the level limit, so raising maxLevelBytes raises the body cap with it, 65536 bytes
    // above.
    hs.maxBodyBytes = m_config.limits.maxLevelBytes + 64 * 1024;
    if (!m_http.start(hs, error))
        return false;
    if (m_config.udpPort >= 0) {
        m_tester = std::make_unique<ConnectivityTester>();
        TesterSettings ts;
        ts.bindAddress = m_config.listenAddress;
        ts.port = m_config.udpPort;
        ts.probeTimeoutSeconds = m_config.probeTimeoutSeconds;
        ts.secondAddress = m_config.udpSecondAddress;
        ts.facilitator = m_config.facilitator;
        ts.publicAddress = serverListSelf();
        // The tester gets a bare pointer to the NAT share, null without Redis; m_natShare keeps
        // ownership and is declared earlier so that it is destroyed later. HTTP already runs here,
        // so a failure has to stop it.
        if (!m_tester->start(ts, error, m_natShare.get())) {
            m_http.stop();
            return false;
        }
    }
    // Cleared before the thread starts, or a restart after stop() would end the sweep loop at its
    // first test.
    m_stopping = false;
    m_expiry = std::thread([this] { expiryLoop(); });
    return true;
}

// The flag is set under the mutex so the sweep thread cannot miss it between its test and its
// wait. The joinable() test lets stop() run twice, as it does when the destructor follows an
// explicit call. HTTP stops before the tester because its handlers use the tester.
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
    // A quarter of the expiry time, held between 0.05 and 1 s: 60 s gives 1 s, 2 s gives 0.5 s.
    // The mutex is free only during the wait, so stop() waits for a running sweep to end.
    const double tick = std::min(1.0, std::max(0.05, m_config.registry.expirySeconds / 4.0));
    std::unique_lock lock(m_stopMutex);
    while (!m_stopping) {
        m_stopWake.wait_for(lock, std::chrono::duration<double>(tick));
        const std::string silent =
            ": no heartbeat for " + std::to_string(static_cast<int>(m_config.registry.expirySeconds)) + " s";
        const std::vector<HostRecord> expired = m_hosts->expire(now());
        if (!expired.empty())
            m_listCache.clear();
        for (const HostRecord& h : expired)
            // A shared key can die with its time to live before a server sweeps it: only its id is left.
            LogLine("expired #" + std::to_string(h.id) +
                    (h.address.empty()
                         ? std::string()
                         : " \"" + h.name + "\" from " + h.address + ":" + std::to_string(h.port)) +
                    silent);
    }
}

engine::HttpHandler MasterServer::limited(engine::HttpHandler handler) {
    // Every route passes the per-address limit first.
    return [this, handler = std::move(handler)](const HttpServerRequest& r) {
        // fetch_add returns the count before this refusal, so numbers 1, 101, 201 and so on are
        // logged. The counter covers all addresses together.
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
}

void MasterServer::addRoutes() {
    addPageRoutes();
    addHostRoutes();
}

}  // namespace master
