// What sharing the NAT facilitator through Redis costs its tester thread: a host's keep-alive
// (the cookie echo, now with the shared copy's renewal) alone and with a share, and a join for
// a host held by another server (the lookup and the notice). A redis-server of its own on a
// free port of 127.0.0.1; without one the shared cases are skipped.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "child_process.h"
#include "engine/net/connectivity_protocol.h"
#include "engine/net/udp_socket.h"
#include "master/connectivity_tester.h"
#include "master/master_log.h"
#include "master/nat_facilitator.h"
#include "master/redis_nat_share.h"

namespace {

namespace proto = engine::connectivity;

// Started once, ended with the program.
int redisPort() {
    static master_test::ChildProcess process;
    static const int port = [] {
        if (!std::filesystem::exists("/usr/bin/redis-server"))
            return 0;
        int p = 0;
        {
            engine::UdpSocket pick;
            std::string error;
            if (!pick.open("127.0.0.1", 0, error))
                return 0;
            p = pick.boundPort();
        }
        if (!process.start({"/usr/bin/redis-server", "--port", std::to_string(p), "--bind", "127.0.0.1",
                            "--save", "", "--appendonly", "no", "--daemonize", "no"}))
            return 0;
        engine::RedisSettings rs;
        rs.port = p;
        std::string error;
        engine::RedisClient check;
        for (int i = 0; i < 100; ++i) {
            if (check.connect(rs, error))
                return p;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }();
    return port;
}

std::unique_ptr<master::RedisNatShare> makeShare() {
    master::NatShareSettings s;
    s.redis.port = redisPort();
    auto share = std::make_unique<master::RedisNatShare>(s);
    std::string error;
    if (s.redis.port == 0 || !share->connect(error))
        return nullptr;
    share->keepAlive();
    return share;
}

// The registration's second datagram (the cookie echoed), as every keep-alive sends it.
std::string echoed(master::NatFacilitator& f, const std::string& address, uint16_t port) {
    std::string cookie;
    f.onDatagram(address, port, proto::Words("CWNATREG 1 25002"), master::SteadySeconds(),
                 [&](const std::string&, uint16_t, std::string_view t) {
                     cookie = std::string(proto::Words(t).at(2));
                 });
    return "CWNATREG 1 25002 " + cookie;
}

void BM_NatKeepAlive(benchmark::State& state) {
    master::SetLogEnabled(false);
    const bool shared = state.range(0) == 1;
    std::unique_ptr<master::RedisNatShare> share = shared ? makeShare() : nullptr;
    if (shared && !share) {
        state.SkipWithError("no redis-server");
        return;
    }
    master::NatFacilitator f({}, share.get());
    const std::string text = echoed(f, "198.51.100.7", 40001);
    const auto words = proto::Words(text);
    const master::NatFacilitator::Send discard = [](const std::string&, uint16_t, std::string_view) {};
    for (auto _ : state)
        f.onDatagram("198.51.100.7", 40001, words, master::SteadySeconds(), discard);
}
BENCHMARK(BM_NatKeepAlive)->Arg(0)->Arg(1)->ArgName("shared")->Unit(benchmark::kMicrosecond);

void BM_NatJoinThroughAnotherServer(benchmark::State& state) {
    master::SetLogEnabled(false);
    auto holderShare = makeShare();
    auto askedShare = makeShare();
    if (!holderShare || !askedShare) {
        state.SkipWithError("no redis-server");
        return;
    }
    master::NatFacilitator holder({}, holderShare.get());
    master::NatFacilitator asked({}, askedShare.get());
    const master::NatFacilitator::Send discard = [](const std::string&, uint16_t, std::string_view) {};
    const std::string text = echoed(holder, "198.51.100.7", 40001);
    holder.onDatagram("198.51.100.7", 40001, proto::Words(text), master::SteadySeconds(), discard);
    const auto join = proto::Words("CWNATJOIN 1 n 198.51.100.7 25002");
    master::PeerNotice notice;
    for (auto _ : state) {
        asked.onDatagram("203.0.113.9", 5555, join, master::SteadySeconds(), discard);
        // The holder's side, so its notice list stays short.
        state.PauseTiming();
        while (holderShare->nextNotice(notice, 0.001)) {
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NatJoinThroughAnotherServer)->Unit(benchmark::kMicrosecond);

}  // namespace
