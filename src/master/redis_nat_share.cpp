/*
 * Shares NAT host registrations between servers through Redis. publish() writes a host's hash,
 * find() reads it back together with whether its holder still runs, and tell() pushes a joiner's
 * details onto the holder's list, where that holder's nextNotice() pops them. Commands after
 * connect() go through run(), which turns a transport failure or an error reply into false and
 * logs the start and end of an outage. setFacilitatorAddress() has to come before keepAlive() and
 * publish(), because both store that address. Durations are kept in seconds and sent to Redis as
 * whole milliseconds.
 */
#include "master/redis_nat_share.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/net/connectivity_protocol.h"
#include "master/host_store.h"
#include "master/master_log.h"

namespace master {

using engine::RedisReply;

namespace {

// KEYS: the registration. ARGV: mapped port, holder, facilitator, now ms, ttl ms.
constexpr const char* kPublish = R"lua(
redis.call('HSET', KEYS[1], 'mappedPort', ARGV[1], 'holder', ARGV[2], 'facilitator', ARGV[3], 'lastSeen', ARGV[4])
redis.call('PEXPIRE', KEYS[1], ARGV[5])
return 1
)lua";

// KEYS: the holder's notices. ARGV: the notice, ttl ms. The list stays short and dies with a
// holder that no longer reads it.
constexpr const char* kTell = R"lua(
redis.call('RPUSH', KEYS[1], ARGV[1])
redis.call('LTRIM', KEYS[1], -1000, -1)
redis.call('PEXPIRE', KEYS[1], ARGV[2])
return 1
)lua";

// KEYS: the registration. ARGV: the prefix of the servers' alive keys.
// -> {mapped port, holder, facilitator, last seen, holder alive} or {} for none
constexpr const char* kFind = R"lua(
local h = redis.call('HMGET', KEYS[1], 'mappedPort', 'holder', 'facilitator', 'lastSeen')
if not h[1] or not h[2] or not h[4] then return {} end
return {h[1], h[2], h[3] or '', h[4], redis.call('EXISTS', ARGV[1] .. h[2])}
)lua";

// Wall clock rather than a steady clock, because these times are stored in Redis and compared by
// other servers, and a steady clock's starting point means nothing on another machine.
long long wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The whole text has to be digits, with an optional minus: "12x" stops at the x, so ptr is short
// of the end and the result is false, though out already holds 12. Callers must not use out after
// a false.
bool number(std::string_view s, long long& out) {
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

// Port 0 is refused as well as 65536 and above. The range check comes before the cast, which would
// otherwise turn 65537 into 1; out is left alone on failure.
bool port(std::string_view s, uint16_t& out) {
    long long v = 0;
    if (!number(s, v) || v < 1 || v > 65535)
        return false;
    out = static_cast<uint16_t>(v);
    return true;
}

// Fifteen characters are four groups of three digits and three dots. This limits the characters
// and the length; it does not check for four groups.
bool plainAddress(std::string_view s) {
    return !s.empty() && s.size() <= 15 && s.find_first_not_of("0123456789.") == std::string_view::npos;
}

}  // namespace

RedisNatShare::RedisNatShare(NatShareSettings settings)
    : m_settings(std::move(settings)), m_instance(MakeToken()) {}

bool RedisNatShare::connect(std::string& error) {
    return m_client.connect(m_settings.redis, error);
}

std::string RedisNatShare::hostKey(const std::string& address, int gamePort) const {
    return m_settings.keyPrefix + "host:" + address + ":" + std::to_string(gamePort);
}

std::string RedisNatShare::noticeKey(const std::string& instance) const {
    return m_settings.keyPrefix + "notices:" + instance;
}

// find() hands its script the same prefix and "alive:" and lets it append the holder id, so the
// two must change together.
std::string RedisNatShare::aliveKey(const std::string& instance) const {
    return m_settings.keyPrefix + "alive:" + instance;
}

// SET with PX writes the value and its time to live in one step, so the key cannot stay behind
// without an expiry. With holderSeconds at 3.0 the text sent is "3000"; the next call has to come
// before that runs out.
bool RedisNatShare::keepAlive() {
    RedisReply reply;
    return run({"SET", aliveKey(m_instance), m_facilitator, "PX",
                std::to_string(static_cast<long long>(m_settings.holderSeconds * 1000.0))},
               reply);
}

// Deleting the key lets other servers see the holder gone at once instead of after the rest of
// holderSeconds. The result is ignored, since the key expires by itself anyway.
void RedisNatShare::retire() {
    RedisReply reply;
    run({"DEL", aliveKey(m_instance)}, reply);
}

bool RedisNatShare::run(const std::vector<std::string>& args, RedisReply& reply) {
    std::string error;
    const bool ok = m_client.command(args, reply, error);
    if (ok && reply.kind == RedisReply::Kind::Error)
        error = "Redis refused a command: " + reply.text;
    // exchange() returns the previous state, so when several threads fail together just one of
    // them sees false and logs.
    const bool failed = !ok || reply.kind == RedisReply::Kind::Error;
    // A keep-alive every few seconds per host: one line when the outage starts, one when it ends.
    if (failed && !m_down.exchange(true))
        LogLine("NAT facilitator: shared registrations unavailable: " + error);
    else if (!failed && m_down.exchange(false))
        LogLine("NAT facilitator: shared registrations available again");
    return !failed;
}

bool RedisNatShare::publish(const std::string& address, int gamePort, uint16_t mappedPort) {
    RedisReply reply;
    return run({"EVAL", kPublish, "1", hostKey(address, gamePort), std::to_string(mappedPort), m_instance,
                m_facilitator, std::to_string(wallMs()),
                std::to_string(static_cast<long long>(m_settings.expirySeconds * 1000.0))},
               reply);
}

std::optional<SharedNatHost> RedisNatShare::find(const std::string& address, int gamePort, bool* reachable) {
    RedisReply reply;
    const bool ok =
        run({"EVAL", kFind, "1", hostKey(address, gamePort), m_settings.keyPrefix + "alive:"}, reply) &&
        reply.kind == RedisReply::Kind::Array;
    // Set before the early returns below: an empty array means Redis answered and has no such
    // registration, which gives nullopt with reachable true.
    if (reachable)
        *reachable = ok;
    if (!ok || reply.elements.size() != 5)
        return std::nullopt;
    SharedNatHost host;
    long long lastSeen = 0;
    if (!port(reply.elements[0].text, host.mappedPort) || reply.elements[1].text.empty() ||
        !number(reply.elements[3].text, lastSeen))
        return std::nullopt;  // not one of ours
    host.holder = reply.elements[1].text;
    host.facilitator = reply.elements[2].text;
    // The holder's clock wrote lastSeen and this server's clock is subtracted from, so the two
    // need to agree closely. A lastSeen of 10000 read at 12500 gives 2.5 seconds.
    host.silentSeconds = static_cast<double>(wallMs() - lastSeen) / 1000.0;
    host.holderAlive = reply.elements[4].integer == 1;
    return host;
}

// Six words parted by single spaces, in the order nextNotice() checks them: time, host address,
// game port, mapped port, joiner address, joiner port. Neither address may contain a space.
bool RedisNatShare::tell(const std::string& holder, const PeerNotice& n) {
    const std::string text = std::to_string(wallMs()) + " " + n.hostAddress + " " +
                             std::to_string(n.gamePort) + " " + std::to_string(n.mappedPort) + " " +
                             n.joinerAddress + " " + std::to_string(n.joinerPort);
    RedisReply reply;
    return run({"EVAL", kTell, "1", noticeKey(holder), text,
                std::to_string(static_cast<long long>(m_settings.noticeSeconds * 1000.0))},
               reply);
}

// seconds has to be above zero once rounded to three decimals, because BLPOP takes a timeout of 0
// as waiting without limit. After a false, notice may be partly overwritten.
bool RedisNatShare::nextNotice(PeerNotice& notice, double seconds) {
    RedisReply reply;
    char timeout[32];
    std::snprintf(timeout, sizeof timeout, "%.3f", seconds);
    if (!run({"BLPOP", noticeKey(m_instance), timeout}, reply)) {
        // Redis is away: wait as a pop would have, so the caller's loop does not spin.
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return false;
    }
    // BLPOP answers with the list's key and the popped item; a timeout brings no such pair and
    // ends here.
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2)
        return false;
    // Whoever wrote it, it is read as outside input.
    const std::vector<std::string_view> w = engine::connectivity::Words(reply.elements[1].text);
    long long at = 0;
    uint16_t gamePort = 0;
    if (w.size() != 6 || !number(w[0], at) || !plainAddress(w[1]) || !port(w[2], gamePort) ||
        !port(w[3], notice.mappedPort) || !plainAddress(w[4]) || !port(w[5], notice.joinerPort))
        return false;
    // The pop has already removed the notice, so a stale one is simply gone. With noticeSeconds at
    // 5.0, one written at 1000 ms and read at 6500 ms is 5.5 seconds old and dropped.
    if (static_cast<double>(wallMs() - at) / 1000.0 > m_settings.noticeSeconds)
        return false;
    notice.hostAddress = std::string(w[1]);
    notice.gamePort = gamePort;
    notice.joinerAddress = std::string(w[4]);
    return true;
}

}  // namespace master
