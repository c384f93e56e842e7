/*
 * Tells a host whether others can reach it: test requests on one UDP port are answered with a
 * verdict on the sender's port or NAT, and registering or joining hosts go to the NAT facilitator.
 * The thread in run() reads the datagrams, starts the tests and settles them by echo or deadline.
 * It alone uses the lists of open tests while it runs, so they need no lock. Game ports are tried
 * in worker threads, and another thread handles notices when a RedisNatShare is given.
 */
#include "master/connectivity_tester.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "engine/net/connectivity_protocol.h"
#include "engine/net/enet_probe.h"
#include "master/master_log.h"

namespace master {

namespace proto = engine::connectivity;

// A steady clock keeps deadlines right when the system time is changed; only differences between
// its values mean anything.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

// Copies nothing: the text must live until the bytes are used. A temporary string in the same call
// expression does.
std::span<const uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Compares whole items between commas, so an address that is just the beginning of a listed one
// does not match.
bool listHolds(std::string_view list, std::string_view address) {
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = list.find(',', start);
        if (list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) ==
            address)
            return true;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

}  // namespace

ConnectivityTester::~ConnectivityTester() {
    stop();
}

// Opens the sockets first and starts threads only when all of them are open. After a failure some
// may stay open until stop(). The share may be null, but if given it must outlive the threads.
bool ConnectivityTester::start(const TesterSettings& settings, std::string& error, RedisNatShare* share) {
    m_settings = settings;
    m_share = share;
    m_limiter = std::make_unique<RateLimiter>(settings.requestsPerSecond, settings.requestsPerSecond * 2);
    m_facilitator = std::make_unique<NatFacilitator>(settings.facilitator, share);
    if (!m_socket.open(settings.bindAddress, static_cast<uint16_t>(settings.port), error))
        return false;
    // Port 0 lets the system choose. Probes need a port of their own: the client has already
    // written to m_socket, so its NAT would let in a datagram from there.
    if (!m_probeSocket.open(settings.bindAddress, 0, error) ||
        !m_mapSocket.open(settings.bindAddress, 0, error))
        return false;
    if (!settings.secondAddress.empty() && !m_secondSocket.open(settings.secondAddress, 0, error)) {
        error = "the second address " + settings.secondAddress + ": " + error;
        return false;
    }
    if (m_share) {
        m_share->setFacilitatorAddress(
            (settings.publicAddress.empty() ? settings.bindAddress : settings.publicAddress) + ":" +
            std::to_string(m_socket.boundPort()));
        m_share->keepAlive();  // before the first host can register here
    }
    // Reset before the threads start, or a start after stop() would end them at once.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    if (m_share)
        m_noticeThread = std::thread([this] { runNotices(); });
    return true;
}

void ConnectivityTester::runNotices() {
    PeerNotice notice;
    double aliveAgain = 0.0;
    while (!m_stop) {
        // Other servers take this one's hosts for lost once it stops saying it runs.
        if (const double now = SteadySeconds(); now >= aliveAgain) {
            m_share->keepAlive();
            aliveAgain = now + 1.0;
        }
        if (m_share->nextNotice(notice, 0.2))
            m_facilitator->onPeerNotice(
                notice, SteadySeconds(),
                [this](const std::string& address, uint16_t port, std::string_view text) {
                    m_socket.sendTo(address, port, bytesOf(text));
                });
    }
    // stop() waits for this thread before it closes the sockets, so the server is retired while
    // m_socket is still open.
    m_share->retire();
}

// The order matters. Once run() has ended no new probes appear, so the list can be joined; the
// workers still answer through m_socket, so it closes after them. Waiting for a running probe can
// take a while. A second call finds nothing to join.
void ConnectivityTester::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_noticeThread.joinable())
        m_noticeThread.join();
    for (Probe& p : m_probes)
        p.thread.join();
    m_probes.clear();
    m_socket.close();
    m_probeSocket.close();
    m_mapSocket.close();
    m_secondSocket.close();
}

// Sent from m_socket, the port the client wrote to, so that the answer can pass the client's NAT.
void ConnectivityTester::answer(const std::string& address, uint16_t port, std::string_view nonce,
                                std::string_view verdict) {
    const std::string text =
        std::string(proto::RESULT) + " " + std::string(nonce) + " " + std::string(verdict);
    m_socket.sendTo(address, port, bytesOf(text));
}

// The port test can block until its timeout, so it gets a thread, with copies of all it needs. The
// done flag is shared, because the Probe entry may move in the vector while the worker runs.
void ConnectivityTester::probeGameServer(const std::string& address, uint16_t replyPort, uint16_t gamePort,
                                         std::string nonce) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([this, address, replyPort, gamePort, nonce = std::move(nonce), done] {
        const bool open = engine::ProbeGamePort(address, gamePort, m_settings.probeTimeoutSeconds);
        answer(address, replyPort, nonce, open ? proto::CONNECTABLE : proto::BLOCKED);
        LogLine("connection test " + address + ": " + (open ? "directly connectable" : "port blocked"));
        *done = true;
    });
    m_probes.push_back({std::move(worker), std::move(done)});
}

// Joins just the workers that have set their flag, so run() is not held up by a test still going.
void ConnectivityTester::joinFinishedProbes() {
    std::erase_if(m_probes, [](Probe& p) {
        if (!*p.done)
            return false;
        p.thread.join();
        return true;
    });
}

void ConnectivityTester::run() {
    uint8_t buffer[proto::MAX_DATAGRAM];
    while (!m_stop) {
        engine::UdpDatagram from;
        const bool got = m_socket.receive(buffer, from, 50);
        const double now = SteadySeconds();
        if (got)
            onDatagram(from, {reinterpret_cast<const char*>(buffer), from.size}, now);
        // Map datagrams are read before the verdicts below, so one that came in time is not judged
        // missing.
        while (m_mapSocket.receive(buffer, from, 0))
            onMapDatagram(from, {reinterpret_cast<const char*>(buffer), from.size});
        joinFinishedProbes();
        std::erase_if(m_natPending, [&](NatPending& p) {
            const std::string_view verdict = natVerdict(p, now);
            if (verdict.empty()) {
                if (now >= p.probeAgainAt) {
                    sendNatProbes(p);  // a lost probe is not a closed NAT
                    // Moved past the deadline, so the probes are repeated once. With a timeout of
                    // 3 s and a start at 10, they go out at 10 and 11 and the test ends at 13.
                    p.probeAgainAt = p.deadline + 1.0;
                }
                return false;
            }
            answer(p.address, p.port, p.nonce, verdict);
            LogLine("connection test " + p.address + ": behind a NAT, " + std::string(verdict));
            return true;
        });
        if (now >= m_nextExpiry) {
            m_facilitator->expire(now);
            m_nextExpiry = now + 5.0;
        }
        // Probes that got no echo in time: the way back to that port is closed.
        std::erase_if(m_pending, [&](const Pending& p) {
            if (now < p.deadline)
                return false;
            answer(p.address, p.replyPort, p.nonce, proto::BLOCKED);
            LogLine("connection test " + p.address + ": port blocked");
            return true;
        });
    }
}

void ConnectivityTester::onDatagram(const engine::UdpDatagram& from, std::string_view text, double now) {
    const std::vector<std::string_view> w = proto::Words(text);
    if (w.empty())
        return;
    // Three words echo a NAT probe and two an echo test's probe. The third word says which probe
    // got in; the flags stay set, so repeated echoes change nothing.
    if (w[0] == proto::PROBE_OK && w.size() == 3) {
        for (NatPending& p : m_natPending)
            if (p.address == from.address && p.nonce == w[1]) {
                p.portProbeGotIn = p.portProbeGotIn || w[2] == proto::PROBE_PORT;
                p.addressProbeGotIn = p.addressProbeGotIn || w[2] == proto::PROBE_ADDRESS;
            }
        return;
    }
    if (w[0] == proto::NAT_REGISTER || w[0] == proto::NAT_JOIN) {
        if (!m_limiter->allow(from.address, now))
            return;
        m_facilitator->onDatagram(from.address, from.port, w, now,
                                  [this](const std::string& address, uint16_t port, std::string_view text) {
                                      m_socket.sendTo(address, port, bytesOf(text));
                                  });
        return;
    }
    if (w[0] == proto::PROBE_OK && w.size() == 2) {
        // Only from the address that was probed: no one answers for another.
        auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
            return p.address == from.address && p.nonce == w[1];
        });
        if (it != m_pending.end()) {
            answer(it->address, it->replyPort, it->nonce, proto::CONNECTABLE);
            LogLine("connection test " + it->address + ": directly connectable");
            m_pending.erase(it);
        }
        return;
    }
    // A request has six words: TEST, 1, a nonce of 1 to 32 characters, "game" or "echo", the port
    // and the client's address list.
    if (w[0] != proto::TEST || w.size() != 6 || w[1] != "1" || w[2].empty() || w[2].size() > 32)
        return;
    const std::string nonce(w[2]);
    // A request sent again while its NAT test runs: the client may have missed the map port.
    for (const NatPending& p : m_natPending)
        if (p.address == from.address && p.nonce == nonce) {
            // Answered before the rate limit, so a repeated request neither uses up the allowance
            // nor starts a second test.
            m_socket.sendTo(from.address, from.port,
                            bytesOf(std::string(proto::MAPPED) + " " + nonce + " " +
                                    std::to_string(m_mapSocket.boundPort())));
            return;
        }
    if (!m_limiter->allow(from.address, now) || m_pending.size() >= 1024 || m_natPending.size() >= 1024) {
        LogLine("refused connection test from " + from.address + ": too many requests");
        return;
    }
    int gamePort = 0;
    const auto [ptr, ec] = std::from_chars(w[4].data(), w[4].data() + w[4].size(), gamePort);
    // The whole word must be a number, so "80x" is dropped, and the range keeps the later casts to
    // uint16_t from losing bits.
    if (ec != std::errc() || ptr != w[4].data() + w[4].size() || gamePort < 1 || gamePort > 65535)
        return;
    // If the address seen here is not one the client lists as its own, it was changed on the way:
    // a NAT stands between.
    if (!listHolds(w[5], from.address)) {
        startNatTest(from, nonce, now);
        return;
    }
    if (w[3] == "game") {
        // Each of these tests holds a thread, hence the separate limit; joinFinishedProbes frees
        // the slots.
        if (m_probes.size() >= MAX_GAME_PROBES) {
            LogLine("refused connection test from " + from.address + ": too many tests at once");
            return;
        }
        probeGameServer(from.address, from.port, static_cast<uint16_t>(gamePort), nonce);
        return;
    }
    if (w[3] != "echo")
        return;
    const std::string probe = std::string(proto::PROBE) + " " + nonce;
    // The client must send the echo to m_socket, where onDatagram looks for it; without one, run()
    // answers BLOCKED at the deadline.
    m_probeSocket.sendTo(from.address, static_cast<uint16_t>(gamePort), bytesOf(probe));
    m_pending.push_back({from.address, nonce, from.port, now + m_settings.probeTimeoutSeconds});
}

// Tells the client the map port and sends the first probes. Storing the entry last is fine, since
// the echoes are read by this same thread.
void ConnectivityTester::startNatTest(const engine::UdpDatagram& from, const std::string& nonce, double now) {
    NatPending p;
    p.address = from.address;
    p.port = from.port;
    p.nonce = nonce;
    p.deadline = now + m_settings.probeTimeoutSeconds;
    p.probeAgainAt = now + m_settings.probeTimeoutSeconds / 3.0;
    m_socket.sendTo(
        p.address, p.port,
        bytesOf(std::string(proto::MAPPED) + " " + nonce + " " + std::to_string(m_mapSocket.boundPort())));
    sendNatProbes(p);
    m_natPending.push_back(std::move(p));
}

// One probe comes from another port of the known address, the other from a second address. Which
// of them gets in shows how strict the NAT is.
void ConnectivityTester::sendNatProbes(const NatPending& p) {
    const std::string probe = std::string(proto::PROBE) + " " + p.nonce + " ";
    m_probeSocket.sendTo(p.address, p.port, bytesOf(probe + std::string(proto::PROBE_PORT)));
    if (m_secondSocket.isOpen())
        m_secondSocket.sendTo(p.address, p.port, bytesOf(probe + std::string(proto::PROBE_ADDRESS)));
}

void ConnectivityTester::onMapDatagram(const engine::UdpDatagram& from, std::string_view text) {
    const std::vector<std::string_view> w = proto::Words(text);
    if (w.size() != 2 || w[0] != proto::MAP)
        return;
    // Matched by nonce alone, since a differing address or port is just what the test looks for.
    // The first map datagram counts, later ones are ignored.
    for (NatPending& p : m_natPending)
        if (p.nonce == w[1] && p.mapAddress.empty()) {
            p.mapAddress = from.address;
            p.mapPort = from.port;
            return;
        }
}

// An empty result means undecided. A changed mapping, or an unchanged one with the address probe
// in, settles the test early. The other verdicts rest on something that did not arrive, so they
// wait for the deadline. Seen at port 4000 here and 4001 on the map port, a client is symmetric.
std::string_view ConnectivityTester::natVerdict(const NatPending& p, double now) const {
    const bool mapped = !p.mapAddress.empty();
    // Another destination, another mapping: what the other side of a punch sees is not what we saw.
    if (mapped && (p.mapAddress != p.address || p.mapPort != p.port))
        return proto::SYMMETRIC;
    if (mapped && p.addressProbeGotIn)
        return proto::FULL_CONE;
    if (now < p.deadline)
        return {};
    if (!mapped)
        return proto::BEHIND_NAT;  // the map datagram never came: nothing to say about the NAT
    if (p.addressProbeGotIn)
        return proto::FULL_CONE;
    // Without a second address a full cone cannot be told from an address-restricted one.
    return p.portProbeGotIn ? proto::ADDRESS_CONE : proto::PORT_CONE;
}

}  // namespace master
