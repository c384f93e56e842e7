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
        const long long us = static_cast<long long>(settings.timeoutSeconds * 1e6);
        const timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        Context c(redisConnectWithTimeout(settings.host.c_str(), settings.port, tv));
        if (!c) {
            error = "out of memory";
            return nullptr;
        }
        if (c->err) {
            error = "cannot reach Redis at " + settings.host + ":" + std::to_string(settings.port) + ": " +
                    c->errstr;
            return nullptr;
        }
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
        if (m_state->settings.connections < 1)
            m_state->settings.connections = 1;
    }
    RedisReply reply;
    if (!command({"PING"}, reply, error))
        return false;
    if (reply.kind == RedisReply::Kind::Error) {
        error = "Redis refused PING: " + reply.text;
        return false;
    }
    return true;
}

bool RedisClient::command(const std::vector<std::string>& args, RedisReply& reply, std::string& error) {
    State& s = *m_state;
    Context c;
    {
        std::unique_lock lock(s.mutex);
        s.returned.wait(lock, [&] { return !s.idle.empty() || s.open < s.settings.connections; });
        if (!s.idle.empty()) {
            c = std::move(s.idle.back());
            s.idle.pop_back();
        } else {
            ++s.open;
        }
    }
    const auto giveBack = [&](Context back) {
        {
            std::lock_guard lock(s.mutex);
            if (back)
                s.idle.push_back(std::move(back));
            else
                --s.open;
        }
        s.returned.notify_one();
    };
    if (!c) {
        c = s.dial(error);
        if (!c) {
            giveBack(nullptr);
            return false;
        }
    }
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* raw = static_cast<redisReply*>(
        redisCommandArgv(c.get(), static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!raw) {
        error = std::string("Redis connection lost: ") + (c->err ? c->errstr : "no reply");
        giveBack(nullptr);  // a broken context is never used again
        return false;
    }
    copyReply(raw, reply);
    freeReplyObject(raw);
    giveBack(std::move(c));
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

#endif

}  // namespace engine
