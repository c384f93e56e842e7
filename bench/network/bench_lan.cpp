// What LAN discovery's per-frame step costs the main thread: an idle search, and the worst a
// flood can make of one frame (every waiting slot full, the host list at its bound).
#include <benchmark/benchmark.h>

#include <mutex>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "net/script_lan_sniffer.h"

namespace {

using S = scriptLANSniffer;

S& sniffer(engine::Engine& e) {
    S::sm_mode = S::MODE_SEARCH;  // the step alone, without a socket or a receive thread
    S::sm_lstServers.clear();
    return e.createObject("lanSniffer").addComponent<S>();
}

S::ReceivedMessage message(int host, double time) {
    S::ReceivedMessage m;
    m.m_time = time;
    m.m_ip = "10.0." + std::to_string(host / 250) + "." + std::to_string(host % 250 + 1);
    m.m_serverPort = 25002;
    m.m_isReady = true;
    m.m_gameName = "Cave fight";
    m.m_connectedPlayers = 1;
    m.m_playerLimit = 8;
    m.m_comment = "Ann (3)^FI^N^ANDROID^N";
    return m;
}

void BM_LanFrameIdleSearch(benchmark::State& state) {
    engine::Engine e;
    S& s = sniffer(e);
    for (int h = 0; h < 8; ++h)
        S::sm_lstServers.push_back(message(h, 0.0));
    for (auto _ : state)
        s.ROVOD_Frame(1.0);
    S::sm_mode = S::MODE_IDLE;
}
BENCHMARK(BM_LanFrameIdleSearch);

// Every waiting slot full, from more addresses than the list holds.
void BM_LanFrameFlooded(benchmark::State& state) {
    engine::Engine e;
    S& s = sniffer(e);
    std::vector<S::ReceivedMessage> flood;
    for (size_t k = 0; k < S::MAX_PENDING_MESSAGES; ++k)
        flood.push_back(message(static_cast<int>(k % (S::MAX_SERVERS * 2)), 1.0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::lock_guard lock(S::sm_lock);
            S::sm_lstReceivedMessages = flood;
        }
        state.ResumeTiming();
        s.ROVOD_Frame(1.0);
    }
    state.counters["hosts"] = static_cast<double>(S::sm_lstServers.size());
    S::sm_mode = S::MODE_IDLE;
}
BENCHMARK(BM_LanFrameFlooded);

}  // namespace
