/*
 * Turns the answers of asynchronous HTTP requests into registration state and a host list.
 * registerHost and requestHostList start a request and clear its handled flag; update later finds
 * the request done, sets the flag so the answer is read once, and stores the result or records a
 * failure. A non-empty m_id marks the device as registered, and heartbeats go out only while it is
 * set. A registration request replaced while in flight waits in m_orphans, because only its answer
 * carries the id and token needed to unregister it.
 */
#include "engine/net/master_server_client.h"

#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/http/http_client.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Monotonic, so a change of the system's wall clock cannot delay or bunch up heartbeats.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Leaves out untouched when the key is missing or of the wrong kind. Types other than string and
// bool must be JSON integers, so 8080.0 is refused for a port.
template <typename T>
bool take(const Json& o, const char* key, T& out) {
    auto it = o.find(key);
    if (it == o.end())
        return false;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string())
            return false;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            return false;
    } else {
        if (!it->is_number_integer())
            return false;
    }
    out = it->get<T>();
    return true;
}

// Parsing with exceptions off yields a non-object for broken text, which the first test catches.
// On failure id may already be filled, for example when only the token is missing, so the caller
// must clear it. An empty id is refused because it would read as not registered.
bool readRegistration(const std::string& body, std::string& id, std::string& token, double& heartbeat) {
    const Json j = Json::parse(body, nullptr, false);
    if (!j.is_object() || !take(j, "id", id) || !take(j, "token", token) || id.empty() || token.empty())
        return false;
    // Read without take, since the interval may be fractional. A missing, zero or negative value
    // keeps the caller's interval.
    if (auto it = j.find("heartbeatSeconds"); it != j.end() && it->is_number() && it->get<double>() > 0.0)
        heartbeat = it->get<double>();
    return true;
}

}  // namespace

bool ReadHostListJson(const std::string& body, std::vector<HostData>& hosts, std::string& error) {
    const Json j = Json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("hosts") || !j["hosts"].is_array()) {
        error = "the host list is not a JSON object with a \"hosts\" array";
        return false;
    }
    // Filled on the side and moved over at the end, so one bad entry rejects the whole answer and
    // leaves the caller's list as it was.
    std::vector<HostData> out;
    for (const Json& h : j["hosts"]) {
        HostData d;
        std::string address;
        if (!h.is_object() || !take(h, "address", address) || !take(h, "port", d.port) ||
            !take(h, "name", d.gameName) || !take(h, "comment", d.comment) ||
            !take(h, "players", d.connectedPlayers) || !take(h, "limit", d.playerLimit)) {
            error = "a host entry lacks a field or has one of the wrong kind";
            return false;
        }
        // These two are optional: the result is ignored and the entry keeps its default.
        take(h, "useNat", d.useNat);
        take(h, "country", d.country);
        d.ip.push_back(address);
        out.push_back(std::move(d));
    }
    hosts = std::move(out);
    return true;
}

MasterServerClient::MasterServerClient(HttpClient& http) : m_http(http) {}

MasterServerClient::~MasterServerClient() {
    // A device that goes away takes its match off the list (the request outlives us only
    // while the HTTP client does).
    unregisterHost();
}

void MasterServerClient::setMasterServer(std::string address, int port) {
    m_address = std::move(address);
    m_port = port;
}

std::string MasterServerClient::url(const std::string& path) const {
    const bool v6 = m_address.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + m_address + "]" : m_address) + ":" + std::to_string(m_port) + path;
}

void MasterServerClient::fail(const std::string& what, const HttpRequest& r) {
    ++m_failures;
    // The server's own reason when it gave one ({"error": "..."}), else the transport's.
    std::string why;
    if (const Json j = Json::parse(r.body(), nullptr, false); j.is_object())
        take(j, "error", why);
    if (why.empty())
        why = r.error();
    // Last resort when neither the body nor the transport gives a reason, as in "heartbeat: HTTP
    // 503".
    if (why.empty())
        why = "HTTP " + std::to_string(r.status());
    while (!why.empty() && why.back() == '\n')
        why.pop_back();
    m_lastError = what + ": " + why;
}

void MasterServerClient::registerHost(const MasterServerRegistration& registration) {
    unregisterHost();
    // Kept for the heartbeats' player count and for registering again after a 404.
    m_registration = registration;
    const HttpFormFields fields = {{"gameType", registration.gameType},
                                   {"name", registration.gameName},
                                   {"comment", registration.comment},
                                   {"port", std::to_string(registration.port)},
                                   {"players", std::to_string(registration.connectedPlayers)},
                                   {"limit", std::to_string(registration.playerLimit)},
                                   {"useNat", registration.useNat ? "1" : "0"}};
    // The server probes the game port before it answers: allow for that.
    m_registerRequest = m_http.postForm(url("/api/hosts/register"), fields, timeoutSeconds + 5.0);
    // unregisterHost has just set this to true; clearing it makes update read the new answer.
    m_registerHandled = false;
}

// The request handle is not kept, so a failed unregistration is neither retried nor counted.
void MasterServerClient::sendUnregister(const std::string& id, const std::string& token) {
    m_http.postForm(url("/api/hosts/unregister"), {{"id", id}, {"token", token}}, timeoutSeconds);
}

void MasterServerClient::unregisterHost() {
    if (registrationPending())
        m_orphans.push_back(m_registerRequest);
    m_registerRequest = {};
    m_registerHandled = true;
    // Sent before the id and token are cleared. The device counts as unregistered at once, without
    // waiting for the answer.
    if (!m_id.empty())
        sendUnregister(m_id, m_token);
    m_id.clear();
    m_token.clear();
}

void MasterServerClient::setConnectedPlayers(int players) {
    m_registration.connectedPlayers = players;
}

void MasterServerClient::requestHostList(const std::string& gameType) {
    // Only the newest request may fill the list; the hosts already held stay until its answer is
    // read.
    if (hostListPending())
        m_listRequest.cancel();
    std::string query;
    // Percent-encodes each byte outside the unreserved set, so "My Game" becomes "My%20Game". The
    // unsigned type matters: a negative char would be invalid for isalnum and would index hex out
    // of range.
    for (const unsigned char c : gameType) {
        const bool plain = std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
        static const char* hex = "0123456789ABCDEF";
        query += plain ? std::string(1, static_cast<char>(c)) : std::string{'%', hex[c >> 4], hex[c & 15]};
    }
    m_listRequest = m_http.get(url("/api/hosts?gameType=" + query), timeoutSeconds);
    m_listHandled = false;
}

void MasterServerClient::update() {
    // Reads into local variables so that a late answer cannot overwrite the current registration.
    // A finished orphan is dropped whether or not it held a registration.
    std::erase_if(m_orphans, [this](const HttpRequest& r) {
        if (!r.isDone())
            return false;
        std::string id, token;
        double heartbeat = 0.0;
        if (r.succeeded() && readRegistration(r.body(), id, token, heartbeat))
            sendUnregister(id, token);
        return true;
    });

    if (!m_registerHandled && m_registerRequest.isDone()) {
        m_registerHandled = true;
        if (m_registerRequest.succeeded() &&
            readRegistration(m_registerRequest.body(), m_id, m_token, m_heartbeatSeconds)) {
            m_nextHeartbeat = steadySeconds() + m_heartbeatSeconds;
        } else {
            // A partly read answer may have left an id behind, which would make registered() true.
            m_id.clear();
            m_token.clear();
            fail("the master server refused the registration", m_registerRequest);
        }
    }

    if (!m_id.empty()) {
        if (m_heartbeatRequest.valid() && m_heartbeatRequest.isDone()) {
            // A registration the server no longer knows (it expired while we were away):
            // register again.
            if (m_heartbeatRequest.status() == 404) {
                // registerHost assigns to m_registration, so it is given a copy instead of a
                // reference to that member.
                const MasterServerRegistration again = m_registration;
                // Cleared first so that registerHost does not send an unregistration for an id the
                // server has already forgotten.
                m_id.clear();
                registerHost(again);
            } else if (!m_heartbeatRequest.succeeded()) {
                fail("heartbeat", m_heartbeatRequest);
            }
            m_heartbeatRequest = {};
        }
        // The id is tested again because registering anew has just cleared it. At most one
        // heartbeat is in flight; a slow one holds back the next.
        if (!m_id.empty() && steadySeconds() >= m_nextHeartbeat && !m_heartbeatRequest.valid()) {
            m_nextHeartbeat = steadySeconds() + m_heartbeatSeconds;
            m_heartbeatRequest =
                m_http.postForm(url("/api/hosts/heartbeat"),
                                {{"id", m_id},
                                 {"token", m_token},
                                 {"players", std::to_string(m_registration.connectedPlayers)}},
                                timeoutSeconds);
        }
    }

    if (!m_listHandled && m_listRequest.isDone()) {
        m_listHandled = true;
        std::string error;
        if (!m_listRequest.succeeded())
            fail("host list", m_listRequest);
        else if (!ReadHostListJson(m_listRequest.body(), m_hosts, error)) {
            // The request itself succeeded, so the reason comes from the parser and not from fail.
            // The previous hosts are kept.
            ++m_failures;
            m_lastError = "host list: " + error;
        } else {
            // Counts empty lists too, which lets a caller tell "no hosts" from "no answer yet".
            ++m_listsReceived;
        }
    }
}

}  // namespace engine
