/*
 * Keeps the match list in Redis by sending Lua scripts with EVAL and turning their replies into
 * results for the caller. heartbeat, remove, read and expire go through run(), while add and
 * addMany share addCommand to build the script call and addResult to decode its reply. The scripts
 * take the key prefix as their first argument and the rest by position, so a script and the C++
 * that fills its arguments must change together. Only a hash of the owner's token is stored; the
 * plain token is handed out once, when the match is added. Trouble reaching Redis is logged and
 * kept distinct from a match that does not exist.
 */
#include "master/redis_host_store.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "master/master_log.h"
#include "master/token_hash.h"

namespace master {

using engine::RedisReply;

namespace {

// ARGV: prefix, maxHosts, maxPerAddress, ttl ms, deadline ms, gameType, address, field pairs...
// -> the new id, -1 full, -2 too many from the address
constexpr const char* kAdd = R"lua(
local p = ARGV[1]
local addrKey = p .. 'addr:' .. ARGV[7]
if redis.call('ZCARD', p .. 'all') >= tonumber(ARGV[2]) then return -1 end
-- Matches whose key died with its time to live (no server swept them) are dropped from the
-- address's index only when it looks full: the scan is as long as the index.
if redis.call('ZCARD', addrKey) >= tonumber(ARGV[3]) then
  for _, id in ipairs(redis.call('ZRANGE', addrKey, 0, -1)) do
    if redis.call('EXISTS', p .. 'host:' .. id) == 0 then redis.call('ZREM', addrKey, id) end
  end
  if redis.call('ZCARD', addrKey) >= tonumber(ARGV[3]) then return -2 end
end
local id = redis.call('INCR', p .. 'next')
local key = p .. 'host:' .. id
redis.call('HSET', key, unpack(ARGV, 8))
redis.call('PEXPIRE', key, ARGV[4])
redis.call('ZADD', p .. 'all', id, id)
redis.call('ZADD', p .. 'type:' .. ARGV[6], id, id)
redis.call('ZADD', addrKey, id, id)
redis.call('ZADD', p .. 'due', ARGV[5], id)
return id
)lua";

// ARGV: prefix, id, token hash, address, players (-1: unchanged), now ms, ttl ms, deadline ms,
// expiry ms -> 1 renewed, 0 unknown (or silent past its expiry: no longer listed, not revived),
// 2 not the owner's
constexpr const char* kHeartbeat = R"lua(
local p = ARGV[1]
local key = p .. 'host:' .. ARGV[2]
local h = redis.call('HMGET', key, 'address', 'tokenHash', 'lastHeartbeat')
if not h[1] then return 0 end
if h[1] ~= ARGV[4] or h[2] ~= ARGV[3] then return 2 end
if tonumber(ARGV[6]) - tonumber(h[3]) > tonumber(ARGV[9]) then return 0 end
redis.call('HSET', key, 'lastHeartbeat', ARGV[6])
if tonumber(ARGV[5]) >= 0 then redis.call('HSET', key, 'players', ARGV[5]) end
redis.call('PEXPIRE', key, ARGV[7])
redis.call('ZADD', p .. 'due', ARGV[8], ARGV[2])
return 1
)lua";

// The indexes of a match whose hash says its game type and address.
constexpr const char* kDropLua = R"lua(
local function drop(p, id)
  local key = p .. 'host:' .. id
  local h = redis.call('HMGET', key, 'gameType', 'address')
  if h[1] then redis.call('ZREM', p .. 'type:' .. h[1], id) end
  if h[2] then redis.call('ZREM', p .. 'addr:' .. h[2], id) end
  redis.call('DEL', key)
  redis.call('ZREM', p .. 'all', id)
  redis.call('ZREM', p .. 'due', id)
end
)lua";

// ARGV: prefix, id, token hash, address -> {1, fields} removed, {0} unknown, {2} not the owner's
constexpr const char* kRemoveBody = R"lua(
local p = ARGV[1]
local key = p .. 'host:' .. ARGV[2]
local h = redis.call('HMGET', key, 'address', 'tokenHash')
if not h[1] then return {0} end
if h[1] ~= ARGV[4] or h[2] ~= ARGV[3] then return {2} end
local rec = redis.call('HGETALL', key)
drop(p, ARGV[2])
return {1, rec}
)lua";

// ARGV: prefix, now ms, at most this many -> {id, fields, id, fields...} of the swept matches;
// the fields are empty for a match whose key already died with its time to live.
constexpr const char* kSweepBody = R"lua(
local p = ARGV[1]
local out = {}
for _, id in ipairs(redis.call('ZRANGEBYSCORE', p .. 'due', '-inf', ARGV[2], 'LIMIT', 0, tonumber(ARGV[3]))) do
  local rec = redis.call('HGETALL', p .. 'host:' .. id)
  drop(p, id)
  out[#out + 1] = id
  out[#out + 1] = rec
end
return out
)lua";

// ARGV: prefix, game type ('' every type) -> {id, fields, ...} in registration order
constexpr const char* kList = R"lua(
local p = ARGV[1]
local idx = ARGV[2] == '' and (p .. 'all') or (p .. 'type:' .. ARGV[2])
local out = {}
for _, id in ipairs(redis.call('ZRANGE', idx, 0, -1)) do
  local rec = redis.call('HGETALL', p .. 'host:' .. id)
  if #rec == 0 then
    redis.call('ZREM', idx, id)
  else
    out[#out + 1] = id
    out[#out + 1] = rec
  end
end
return out
)lua";

// drop is a local Lua function, so its text has to stand before each script body that calls it.
const std::string kRemove = std::string(kDropLua) + kRemoveBody;
const std::string kSweep = std::string(kDropLua) + kSweepBody;

// Deadlines written by one server are compared with the clock of another, so the servers' system
// clocks must roughly agree: one running 5 seconds ahead sweeps matches 5 seconds early.
long long wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Text that does not start with a number, or one too large, gives 0; parsing stops at the first
// other character, so "12x" gives 12.
long long number(const std::string& s) {
    long long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// A match's hash as the caller sees it: wall-clock times moved onto the caller's clock.
HostRecord recordOf(uint64_t id, const RedisReply& fields, double now, long long wallNow) {
    HostRecord h;
    h.id = id;
    // Keeps the age and changes the clock: with wallNow 100000, a stored 97000 is 3 seconds old,
    // so at caller time 50 it becomes 47.
    const auto onCallerClock = [&](const std::string& ms) {
        return now - static_cast<double>(wallNow - number(ms)) / 1000.0;
    };
    // HGETALL answers with field and value in turn. An empty list, from a key that has already
    // died, leaves a record with nothing but its id. The stored tokenHash is not copied, so it
    // does not reach callers.
    for (size_t i = 0; i + 1 < fields.elements.size(); i += 2) {
        const std::string& k = fields.elements[i].text;
        const std::string& v = fields.elements[i + 1].text;
        if (k == "gameType")
            h.gameType = v;
        else if (k == "name")
            h.name = v;
        else if (k == "comment")
            h.comment = v;
        else if (k == "address")
            h.address = v;
        else if (k == "port")
            h.port = static_cast<int>(number(v));
        else if (k == "players")
            h.players = static_cast<int>(number(v));
        else if (k == "limit")
            h.limit = static_cast<int>(number(v));
        else if (k == "useNat")
            h.useNat = v == "1";
        else if (k == "country")
            h.country = v;
        else if (k == "registeredAt")
            h.registeredAt = onCallerClock(v);
        else if (k == "lastHeartbeat")
            h.lastHeartbeat = onCallerClock(v);
    }
    return h;
}

}  // namespace

RedisHostStore::RedisHostStore(const RegistrySettings& settings, const RedisStoreSettings& redis)
    : m_settings(settings), m_redisSettings(redis) {}

bool RedisHostStore::connect(std::string& error) {
    return m_client.connect(m_redisSettings.redis, error);
}

// An expiry of 60 seconds with the default grace of 30 gives 90000. The key has to outlast the
// deadline because the sweep reads the hash before dropping it.
long long RedisHostStore::ttlMs() const {
    return static_cast<long long>((m_settings.expirySeconds + m_redisSettings.keyGraceSeconds) * 1000.0);
}

// Puts EVAL, the script, a key count of 0 and the prefix before the arguments. With no keys
// declared everything arrives in ARGV: the prefix as ARGV[1], the caller's first argument as
// ARGV[2]. True means only that Redis gave a reply other than an error, so callers still check its
// kind.
bool RedisHostStore::run(const char* script, std::vector<std::string> args, RedisReply& reply) const {
    args.insert(args.begin(), {"EVAL", script, "0", m_redisSettings.keyPrefix});
    std::string error;
    if (!m_client.command(args, reply, error)) {
        LogLine("host list: " + error);
        return false;
    }
    if (reply.kind == RedisReply::Kind::Error) {
        LogLine("host list: Redis refused a script: " + reply.text);
        return false;
    }
    return true;
}

std::vector<std::string> RedisHostStore::addCommand(const HostRecord& record, const std::string& token,
                                                    long long wall) const {
    const long long expiryMs = static_cast<long long>(m_settings.expirySeconds * 1000.0);
    // The order is fixed by kAdd: prefix to address are ARGV[1] to ARGV[7], and the field pairs
    // start at ARGV[8], where the script unpacks them into HSET. Game type and address appear
    // twice, once to name the index keys and once as fields that drop later reads to find those
    // indexes. The deadline leaves out the grace time, so a match falls due before its key dies.
    return {"EVAL", kAdd, "0", m_redisSettings.keyPrefix, std::to_string(m_settings.maxHosts),
            std::to_string(m_settings.maxPerAddress), std::to_string(ttlMs()),
            std::to_string(wall + expiryMs), record.gameType, record.address,
            // the fields
            "gameType", record.gameType, "name", record.name, "comment", record.comment, "address",
            record.address, "port", std::to_string(record.port), "players", std::to_string(record.players),
            "limit", std::to_string(record.limit), "useNat", record.useNat ? "1" : "0", "country",
            record.country, "registeredAt", std::to_string(wall), "lastHeartbeat", std::to_string(wall),
            "tokenHash", TokenHash(token)};
}

HostStore::AddResult RedisHostStore::addResult(const RedisReply& reply, HostRecord& record,
                                               double now) const {
    if (reply.kind == RedisReply::Kind::Error)
        LogLine("host list: Redis refused a script: " + reply.text);
    // An error reply ends here too, after being logged. The record is left unchanged unless the
    // match was added.
    if (reply.kind != RedisReply::Kind::Integer)
        return AddResult::Unavailable;
    // The negative codes cannot clash with ids, which INCR counts up from 1.
    if (reply.integer == -1)
        return AddResult::Full;
    if (reply.integer == -2)
        return AddResult::TooManyFromAddress;
    record.id = static_cast<uint64_t>(reply.integer);
    // The caller's clock, not the wall time that went into the hash, so the record can be compared
    // with the caller's later times.
    record.registeredAt = now;
    record.lastHeartbeat = now;
    return AddResult::Added;
}

HostStore::AddResult RedisHostStore::add(HostRecord& record, std::string& token, double now) {
    std::string newToken = MakeToken();
    RedisReply reply;
    std::string error;
    // Sent directly instead of through run(), because addCommand already includes EVAL and the
    // prefix.
    if (!m_client.command(addCommand(record, newToken, wallMs()), reply, error)) {
        LogLine("host list: " + error);
        return AddResult::Unavailable;
    }
    const AddResult result = addResult(reply, record, now);
    // The caller's token changes only on success.
    if (result == AddResult::Added)
        token = std::move(newToken);
    return result;
}

std::vector<HostStore::AddResult> RedisHostStore::addMany(std::vector<HostRecord>& records,
                                                          std::vector<std::string>& tokens, double now) {
    constexpr size_t kBatch = 500;  // scripts per round trip: long enough to hide the latency
    // Results keep the order of the records. Starting from Unavailable means a record that gets no
    // reply needs no further handling.
    std::vector<AddResult> results(records.size(), AddResult::Unavailable);
    tokens.assign(records.size(), std::string());
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> batchTokens;
    std::vector<RedisReply> replies;
    for (size_t first = 0; first < records.size(); first += kBatch) {
        // 1200 records go out as 0 to 499, 500 to 999 and 1000 to 1199.
        const size_t end = std::min(records.size(), first + kBatch);
        commands.clear();
        batchTokens.clear();
        const long long wall = wallMs();
        for (size_t i = first; i < end; ++i) {
            // Tokens and commands are pushed in step, so reply k belongs to token k and to record
            // first + k.
            batchTokens.push_back(MakeToken());
            commands.push_back(addCommand(records[i], batchTokens.back(), wall));
        }
        std::string error;
        const bool ok = m_client.pipeline(commands, replies, error);
        if (!ok)
            LogLine("host list: " + error);
        // Runs over the replies, not the commands, and even after a failure: a script that
        // answered has taken effect, and its owner needs the token. There must be at most one
        // reply per command, since k also indexes batchTokens.
        for (size_t k = 0; k < replies.size(); ++k) {
            results[first + k] = addResult(replies[k], records[first + k], now);
            if (results[first + k] == AddResult::Added)
                tokens[first + k] = std::move(batchTokens[k]);
        }
        // The batches left unsent keep their Unavailable results.
        if (!ok)
            break;
    }
    return results;
}

HostStore::Owned RedisHostStore::heartbeat(uint64_t id, const std::string& token, const std::string& address,
                                           int players, double) {
    // One reading serves both the heartbeat time and the new deadline, so they lie exactly one
    // expiry apart. The caller's own time is not used.
    const long long wall = wallMs();
    const long long expiryMs = static_cast<long long>(m_settings.expirySeconds * 1000.0);
    RedisReply reply;
    if (!run(kHeartbeat,
             {std::to_string(id), TokenHash(token), address, std::to_string(players), std::to_string(wall),
              std::to_string(ttlMs()), std::to_string(wall + expiryMs), std::to_string(expiryMs)},
             reply) ||
        reply.kind != RedisReply::Kind::Integer)
        return Owned::Unavailable;
    // A failed call has already returned Unavailable, so Unknown really means that Redis no longer
    // lists the match.
    return reply.integer == 1 ? Owned::Ok : reply.integer == 2 ? Owned::NotYours : Owned::Unknown;
}

HostStore::Owned RedisHostStore::remove(uint64_t id, const std::string& token, const std::string& address,
                                        HostRecord* removed) {
    RedisReply reply;
    if (!run(kRemove.c_str(), {std::to_string(id), TokenHash(token), address}, reply) ||
        reply.kind != RedisReply::Kind::Array || reply.elements.empty())
        return Owned::Unavailable;
    // The script answers with an array whose first element is the status; the fields follow only
    // when the match was removed.
    const long long status = reply.elements[0].integer;
    // With a caller time of 0 the record's times count back from the removal: a match registered
    // 90 seconds ago gets registeredAt -90.
    if (status == 1 && removed && reply.elements.size() > 1)
        *removed = recordOf(id, reply.elements[1], 0.0, wallMs());
    return status == 1 ? Owned::Ok : status == 2 ? Owned::NotYours : Owned::Unknown;
}

bool RedisHostStore::read(const std::string& gameType, double now, std::vector<HostRecord>& out) const {
    // Cleared before the call, so a failure leaves no old entries behind; the return value tells
    // it apart from an empty list.
    out.clear();
    RedisReply reply;
    if (!run(kList, {gameType}, reply) || reply.kind != RedisReply::Kind::Array)
        return false;
    const long long wall = wallMs();
    // Each match takes two elements, its id and its field list, so three matches arrive as six.
    out.reserve(reply.elements.size() / 2);
    for (size_t i = 0; i + 1 < reply.elements.size(); i += 2) {
        HostRecord h =
            recordOf(static_cast<uint64_t>(number(reply.elements[i].text)), reply.elements[i + 1], now, wall);
        // Silent for longer than the expiry but not swept yet: already gone for the players.
        if (now - h.lastHeartbeat <= m_settings.expirySeconds)
            out.push_back(std::move(h));
    }
    return true;
}

std::vector<HostRecord> RedisHostStore::expire(double now) {
    std::vector<HostRecord> gone;
    // Read once for the whole sweep: matches falling due while it runs wait for the next call.
    // Each batch also drops what it returns, so the loop comes to an end. The caller's time only
    // converts the times in the returned records.
    const long long wall = wallMs();
    // A bounded batch per script, so a sweep of thousands never holds Redis up for long.
    for (;;) {
        RedisReply reply;
        // On failure the matches from earlier batches are still returned: they are gone from
        // Redis, so no later sweep could report them.
        if (!run(kSweep.c_str(), {std::to_string(wall), "500"}, reply) ||
            reply.kind != RedisReply::Kind::Array)
            break;
        for (size_t i = 0; i + 1 < reply.elements.size(); i += 2)
            gone.push_back(recordOf(static_cast<uint64_t>(number(reply.elements[i].text)),
                                    reply.elements[i + 1], now, wall));
        // A full batch of 500 matches has 1000 elements, so fewer means nothing due is left.
        // Exactly 500 due matches cost one more, empty round. The two numbers must change
        // together.
        if (reply.elements.size() < 1000)
            break;
    }
    return gone;
}

}  // namespace master
