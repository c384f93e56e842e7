#pragma once
// A community server in the test process on 127.0.0.1 with free ports, its store in a
// temporary file, and an HTTP client to it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "engine/net/enet_transport.h"
#include "master/master_log.h"
#include "master/master_server.h"
#include "master_test_config.h"

namespace master_test {

class MasterFixture : public testing::Test {
protected:
    void startServer(master::MasterConfig config = TestConfig()) {
        master::SetLogEnabled(false);
        m_dir = std::filesystem::temp_directory_path() /
                ("cavewing-master-test-" + std::to_string(::getpid()) + "-" + std::to_string(++s_runs));
        std::filesystem::create_directories(m_dir);
        config.dbFile = (m_dir / "master.sqlite").string();
        m_server = std::make_unique<master::MasterServer>(config);
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->httpPort());
        m_client->set_connection_timeout(5);
        m_client->set_read_timeout(10);
    }
    void TearDown() override {
        if (m_server)
            m_server->stop();
        m_server.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A form post whose handler may probe a game port: the game host's transport keeps
    // answering (polled here) while the request runs.
    httplib::Result postWhilePolling(const std::string& path, const httplib::Params& form,
                                     engine::Transport* game) {
        auto pending = std::async(std::launch::async, [&] { return m_client->Post(path, form); });
        while (pending.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
            engine::TransportEvent e;
            while (game && game->poll(e)) {
            }
        }
        return pending.get();
    }

    static inline int s_runs = 0;
    std::filesystem::path m_dir;
    std::unique_ptr<master::MasterServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

// A game server's socket on 127.0.0.1 (a free port), as a host has it while it waits.
struct GameHost {
    engine::EnetTransport transport{engine::EnetTransportSettings{"127.0.0.1"}};
    int port = 0;
    GameHost() {
        EXPECT_EQ(transport.listen(0, 4), engine::ConnectionError::None);
        port = transport.boundPort();
    }
};

}  // namespace master_test
