#pragma once
// The master server host list from a device's side, over the community server's JSON API:
// register this device's match (then keep it alive with heartbeats), unregister it, request
// and poll the list of one game type. Everything is asynchronous on the HTTP client; call
// update() once per frame on the main thread (after the HTTP client's poll).
//
// Failures (no server, a refused registration, a broken answer) change nothing but
// lastError() and the failure count: callers take no action on them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/http/http_request.h"
#include "engine/net/host_data.h"

namespace engine {

class HttpClient;

struct MasterServerRegistration {
    std::string gameType;
    std::string gameName;
    std::string comment;
    int port = 0;
    int connectedPlayers = 0;
    int playerLimit = 0;
    bool useNat = false;
};

// The list answer's JSON into host entries; false (the list untouched) for anything else.
bool ReadHostListJson(const std::string& body, std::vector<HostData>& hosts, std::string& error);

class MasterServerClient {
public:
    explicit MasterServerClient(HttpClient& http);
    ~MasterServerClient();
    MasterServerClient(const MasterServerClient&) = delete;
    MasterServerClient& operator=(const MasterServerClient&) = delete;

    void setMasterServer(std::string address, int port);
    const std::string& address() const { return m_address; }
    int port() const { return m_port; }

    // Replaces any registration of this device (the old one is unregistered).
    void registerHost(const MasterServerRegistration& registration);
    void unregisterHost();
    // The player count the next heartbeat reports.
    void setConnectedPlayers(int players);
    // Registered and listed (the server accepted the registration).
    bool registered() const { return !m_id.empty(); }
    bool registrationPending() const { return m_registerRequest.valid() && !m_registerRequest.isDone(); }

    void requestHostList(const std::string& gameType);
    bool hostListPending() const { return m_listRequest.valid() && !m_listRequest.isDone(); }
    const std::vector<HostData>& pollHostList() const { return m_hosts; }
    void clearHostList() { m_hosts.clear(); }

    // Heartbeats; the answers of finished requests.
    void update();

    const std::string& lastError() const { return m_lastError; }
    int failures() const { return m_failures; }
    // Host lists that arrived whole.
    int listsReceived() const { return m_listsReceived; }

    double timeoutSeconds = 5.0;

private:
    std::string url(const std::string& path) const;
    void fail(const std::string& what, const HttpRequest& r);
    void sendUnregister(const std::string& id, const std::string& token);

    HttpClient& m_http;
    std::string m_address = "127.0.0.1";
    int m_port = 23466;

    MasterServerRegistration m_registration;
    HttpRequest m_registerRequest;
    bool m_registerHandled = true;
    std::string m_id, m_token;
    double m_heartbeatSeconds = 20.0;
    double m_nextHeartbeat = 0.0;
    HttpRequest m_heartbeatRequest;

    // Registrations that were replaced before their answer came: unregistered when it does.
    std::vector<HttpRequest> m_orphans;

    HttpRequest m_listRequest;
    bool m_listHandled = true;
    std::vector<HostData> m_hosts;

    std::string m_lastError;
    int m_failures = 0;
    int m_listsReceived = 0;
};

}  // namespace engine
