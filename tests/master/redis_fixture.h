#pragma once
// A redis-server of the test's own on a free port of 127.0.0.1, nothing saved to disk; tests
// that need one skip with a message where redis-server is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "engine/net/udp_socket.h"
#include "engine/redis/redis_client.h"

namespace master_test {

inline std::string RedisServerProgram() {
    for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server", "/usr/sbin/redis-server"})
        if (std::filesystem::exists(p))
            return p;
    return {};
}

// A TCP port nothing listens on right now (the UDP socket only picks the number).
inline int FreeTcpPort() {
    for (int tries = 0; tries < 20; ++tries) {
        engine::UdpSocket s;
        std::string error;
        if (!s.open("127.0.0.1", 0, error))
            continue;
        const int port = s.boundPort();
        engine::RedisClient probe;
        engine::RedisSettings settings;
        settings.port = port;
        settings.timeoutSeconds = 0.2;
        if (!probe.connect(settings, error))
            return port;
    }
    return 0;
}

class RedisServer {
public:
    // False with the reason: not installed (skip) or it did not come up (fail).
    bool start(std::string& why, bool& missing) {
        missing = false;
        const std::string program = RedisServerProgram();
        if (program.empty()) {
            missing = true;
            why = "redis-server is not installed (Debian package redis-server): Redis tests skipped";
            return false;
        }
        // Another test may take the free port first (tests run side by side): then this
        // redis-server ends at once and another port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = FreeTcpPort();
            if (port == 0) {
                why = "no free port for redis-server";
                return false;
            }
            if (!m_process.start({program, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                                  "--appendonly", "no", "--daemonize", "no", "--protected-mode", "yes", "--dir",
                                  std::filesystem::temp_directory_path().string()})) {
                why = "cannot start " + program;
                return false;
            }
            engine::RedisSettings settings;
            settings.port = port;
            settings.timeoutSeconds = 0.5;
            // A busy machine may take a while to start it.
            for (int i = 0; i < 300 && !m_process.exited(); ++i) {
                engine::RedisClient client;
                if (client.connect(settings, why))
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            m_process.kill(SIGKILL);
        }
        why = "redis-server did not answer on port " + std::to_string(port) + ": " + why;
        return false;
    }
    void stop() { m_process.kill(SIGTERM); }

    int port = 0;

private:
    ChildProcess m_process;
};

}  // namespace master_test
