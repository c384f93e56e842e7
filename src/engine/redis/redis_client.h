#pragma once
// A small Redis client: commands as argument vectors (never a command line that outside text
// could change), replies as plain values, a pool of connections so that several threads can
// talk to the server at once. A connection that broke is reopened by the next command.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct RedisReply {
    enum class Kind { Nil, Integer, String, Status, Array, Error };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;  // String, Status and Error
    std::vector<RedisReply> elements;
};

struct RedisSettings {
    std::string host = "127.0.0.1";
    int port = 6379;
    double timeoutSeconds = 2.0;
    int connections = 8;  // at most this many commands run at once
};

class RedisClient {
public:
    RedisClient();
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // Opens one connection and checks the server answers PING.
    bool connect(const RedisSettings& settings, std::string& error);
    // Thread-safe. False with `error` when the server cannot be reached or the reply could not
    // be read; an error reply of the server is a true result of Kind::Error.
    bool command(const std::vector<std::string>& args, RedisReply& reply, std::string& error);
    // Several commands on one connection without waiting for each reply in turn (a pipeline):
    // one reply per command, in order. False when the connection failed part-way; the replies
    // read until then are kept.
    bool pipeline(const std::vector<std::vector<std::string>>& commands, std::vector<RedisReply>& replies,
                  std::string& error);

    static bool supported();

private:
    struct State;
    class Lease;
    std::unique_ptr<State> m_state;
};

}  // namespace engine
