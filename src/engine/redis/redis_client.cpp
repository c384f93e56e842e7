/*
 * Sends commands to a Redis server through hiredis, over a bounded pool of connections. Each
 * command or pipeline holds a Lease, which waits for a free place, reuses an idle connection or
 * dials one, and hands it back on leaving scope. Replies are copied into plain values before
 * hiredis frees its own. The mutex in State covers the pool's bookkeeping and is not held during
 * network traffic. Dialling reads the settings without that lock, so connect has to store them
 * before other threads send commands. In a build without hiredis the operations just report
 * failure.
 */
#include "engine/redis/redis_client.h"

#include <condition_variable>
#include <mutex>

#ifdef CAVEWING_HAVE_HIREDIS
#include <hiredis/hiredis.h>
#endif

namespace engine {

#ifdef CAVEWING_HAVE_HIREDIS

namespace {

struct ContextFree {
    void operator()(redisContext* c) const { redisFree(c); }
};
using Context = std::unique_ptr<redisContext, ContextFree>;

// Copies the whole reply tree, calling itself for array elements, so the result outlives
// freeReplyObject. Reply types without a case here, nil among them, become Kind::Nil.
void copyReply(const redisReply* in, RedisReply& out) {
    out = RedisReply{};
    switch (in->type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = in->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
        case REDIS_REPLY_ERROR:
            out.kind = in->type == REDIS_REPLY_STRING   ? RedisReply::Kind::String
                       : in->type == REDIS_REPLY_STATUS ? RedisReply::Kind::Status
                                                        : RedisReply::Kind::Error;
            // The length is passed along because a Redis string may contain zero bytes.
            out.text.assign(in->str, in->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            out.elements.resize(in->elements);
            for (size_t i = 0; i < in->elements; ++i)
                copyReply(in->element[i], out.elements[i]);
            break;
        default:
            out.kind = RedisReply::Kind::Nil;
    }
}

}  // namespace

struct RedisClient::State {
    RedisSettings settings;
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<Context> idle;
    int open = 0;  // connections made and not yet dropped, idle or in use

    Context dial(std::string& error) {
        // timeval wants whole seconds and leftover microseconds: 2.5 seconds is 2500000 us, which
        // splits into 2 and 500000.
        const long long us = static_cast<long long>(settings.timeoutSeconds * 1e6);
        const timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        Context c(redisConnectWithTimeout(settings.host.c_str(), settings.port, tv));
        if (!c) {
            error = "out of memory";
            return nullptr;
        }
        // hiredis returns null only when it cannot allocate; a refused or timed-out connection
        // comes back as a context with err set.
        if (c->err) {
            error = "cannot reach Redis at " + settings.host + ":" + std::to_string(settings.port) + ": " +
                    c->errstr;
            return nullptr;
        }
        // The timeout given above covers connecting only; this one limits the later reads and
        // writes.
        redisSetTimeout(c.get(), tv);
        return c;
    }
};

RedisClient::RedisClient() : m_state(std::make_unique<State>()) {}
RedisClient::~RedisClient() = default;

bool RedisClient::supported() {
    return true;
}

bool RedisClient::connect(const RedisSettings& settings, std::string& error) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->settings = settings;
        // With a limit below 1 the first Lease would wait forever, having nothing idle and no
        // place to open a connection.
        if (m_state->settings.connections < 1)
            m_state->settings.connections = 1;
    }
    RedisReply reply;
    if (!command({"PING"}, reply, error))
        return false;
    // command returns true for an error reply of the server, so a refusal has to be recognised by
    // its kind.
    if (reply.kind == RedisReply::Kind::Error) {
        error = "Redis refused PING: " + reply.text;
        return false;
    }
    return true;
}

// A connection of the pool, dialled when none is idle; given back (or dropped when broken)
// when it goes out of scope.
class RedisClient::Lease {
public:
    explicit Lease(State& s) : m_s(s) {
        std::unique_lock lock(s.mutex);
        s.returned.wait(lock, [&] { return !s.idle.empty() || s.open < s.settings.connections; });
        if (!s.idle.empty()) {
            m_c = std::move(s.idle.back());
            s.idle.pop_back();
        } else {
            // The place is claimed under the lock but dialled later in get, so a slow connect does
            // not hold up other threads and the limit still holds.
            ++s.open;
        }
    }
    ~Lease() {
        {
            std::lock_guard lock(m_s.mutex);
            // m_c is null when dialling failed or lost dropped it. Giving up the place then lets a
            // later lease dial afresh.
            if (m_c)
                m_s.idle.push_back(std::move(m_c));
            else
                --m_s.open;
        }
        // One lease frees one place, so waking one waiter is enough.
        m_s.returned.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    redisContext* get(std::string& error) {
        if (!m_c)
            m_c = m_s.dial(error);
        return m_c.get();
    }
    // A broken context is never used again.
    void lost(std::string& error) {
        // The message is built before the reset because errstr lives inside the context.
        error = std::string("Redis connection lost: ") + (m_c && m_c->err ? m_c->errstr : "no reply");
        m_c.reset();
    }

private:
    State& m_s;
    Context m_c;
};

namespace {

// Holds pointers into args, which must outlive it. Explicit lengths let an argument contain spaces
// or zero bytes.
struct Argv {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    explicit Argv(const std::vector<std::string>& args) {
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
    }
    int count() const { return static_cast<int>(argv.size()); }
};

}  // namespace

bool RedisClient::command(const std::vector<std::string>& args, RedisReply& reply, std::string& error) {
    Lease lease(*m_state);
    redisContext* c = lease.get(error);
    if (!c)
        return false;
    Argv a(args);
    auto* raw = static_cast<redisReply*>(redisCommandArgv(c, a.count(), a.argv.data(), a.lengths.data()));
    if (!raw) {
        lease.lost(error);
        return false;
    }
    copyReply(raw, reply);
    freeReplyObject(raw);
    return true;
}

bool RedisClient::pipeline(const std::vector<std::vector<std::string>>& commands,
                           std::vector<RedisReply>& replies, std::string& error) {
    replies.clear();
    if (commands.empty())
        return true;
    Lease lease(*m_state);
    redisContext* c = lease.get(error);
    if (!c)
        return false;
    for (const std::vector<std::string>& args : commands) {
        Argv a(args);
        // This only queues the command in the context's output buffer; the first redisGetReply
        // below sends the queue.
        if (redisAppendCommandArgv(c, a.count(), a.argv.data(), a.lengths.data()) != REDIS_OK) {
            lease.lost(error);
            return false;
        }
    }
    replies.reserve(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // One reply must be read per command. A connection with replies still due would give them
        // to its next user, so a failure here drops it instead of returning it to the pool.
        if (redisGetReply(c, &raw) != REDIS_OK || !raw) {
            lease.lost(error);
            return false;
        }
        copyReply(static_cast<redisReply*>(raw), replies.emplace_back());
        freeReplyObject(raw);
    }
    return true;
}

#else

struct RedisClient::State {};
RedisClient::RedisClient() = default;
RedisClient::~RedisClient() = default;
bool RedisClient::supported() {
    return false;
}
bool RedisClient::connect(const RedisSettings&, std::string& error) {
    error = "this cavewing-master was built without Redis support (hiredis)";
    return false;
}
bool RedisClient::command(const std::vector<std::string>&, RedisReply&, std::string& error) {
    error = "this cavewing-master was built without Redis support (hiredis)";
    return false;
}
bool RedisClient::pipeline(const std::vector<std::vector<std::string>>&, std::vector<RedisReply>& replies,
                           std::string& error) {
    replies.clear();
    error = "this cavewing-master was built without Redis support (hiredis)";
    return false;
}

#endif

}  // namespace engine
