/*
 * Starts the joins and NAT hosts asked for by the menus and follows each one from frame to frame
 * until it connects or fails. A plain join goes straight to the network layer, while a NAT join or
 * host is handed to a NatConnect that step() drives. Once a join is under way, its failure arrives
 * either as a message to the listener or as an error from NatConnect's step, and both ways end in
 * joinFailed(). That stores the code for takeJoinFailure() and leaves the wait screen.
 */
#include "app/menu_match_connector.h"

#include <cstdio>

#include "app/nat_connect.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/connection_tester.h"
#include "engine/net/enet_transport.h"
#include "engine/net/master_server_client.h"
#include "engine/net/network.h"
#include "engine/net/network_events.h"
#include "screens/scene_names.h"

namespace app {

// The listener sits on an engine object while the connector is owned elsewhere, so either may go
// first. Each side clears the other's pointer when it ends, which is why both pointers are tested
// before use.
struct MenuMatchConnector::Listener : engine::Component {
    MenuMatchConnector* owner = nullptr;
    void awake() override {
        // The code is only noted here and step() acts on it later. A message that carries no int
        // counts as ConnectionFailed.
        addMessageHandler(engine::net_events::kFailedToConnect, [this](const engine::MessageArg& a) {
            const int* code = std::get_if<int>(&a);
            if (owner)
                owner->m_connectFailed = code ? static_cast<engine::ConnectionError>(*code)
                                              : engine::ConnectionError::ConnectionFailed;
        });
    }
    void onDestroy() override {
        if (owner)
            owner->m_listener = nullptr;
    }
};

MenuMatchConnector::MenuMatchConnector(engine::Engine& engine, engine::Network& network,
                                       engine::EnetTransport* transport)
    : m_engine(engine), m_network(network), m_transport(transport) {
    engine::GameObject& o = engine.createObject("menuMatchConnector");
    // joinFailed() loads a scene itself, and the listener has to outlast that change to hear the
    // next failure.
    engine.dontDestroyOnLoad(o);
    m_listener = &o.addComponent<Listener>();
    m_listener->owner = this;
    network.addEventListener(*m_listener);
}

MenuMatchConnector::~MenuMatchConnector() {
    m_engine.withdrawService<MatchConnector>(*this);
    // Null when the listener's object was destroyed first; onDestroy() has cleared it then.
    if (m_listener) {
        m_network.removeEventListener(*m_listener);
        m_listener->owner = nullptr;
    }
}

std::unique_ptr<NatConnect> MenuMatchConnector::makeNatConnect() {
    return std::make_unique<NatConnect>(m_network, m_transport,
                                        m_engine.service<engine::MasterServerClient>(),
                                        m_engine.service<engine::ConnectionTester>());
}

engine::ConnectionError MenuMatchConnector::join(const std::string& address, int port, bool useNat) {
    m_nat.reset();  // before a new session on the same socket
    m_failure.clear();
    m_hosting = false;
    m_sessionSeen = false;
    m_joinFailure = engine::ConnectionError::None;
    // A code left from an earlier attempt would make step() end the new join at once.
    m_connectFailed = engine::ConnectionError::None;
    if (!useNat) {
        // Without NAT m_nat stays null, so step() only watches for the client state or a failure
        // code.
        const engine::ConnectionError e = m_network.connect(address, port);
        m_joining = e == engine::ConnectionError::None;
        return e;
    }
    // The NAT join connects only some frames later, so a session still running is refused here,
    // before the look-up starts.
    if (m_network.peerType() != engine::NetworkPeerType::Disconnected)
        return engine::ConnectionError::AlreadyConnectedToAnotherServer;
    // The list is asked again for the host's NAT entry; the facilitator then opens the holes.
    m_nat = makeNatConnect();
    if (std::string error; !m_nat->join(address, port, true, error)) {
        m_failure = error;
        m_nat.reset();
        return engine::ConnectionError::ConnectionFailed;
    }
    m_joining = true;
    return engine::ConnectionError::None;
}

// Reading clears the code, so one failure is handed out once.
engine::ConnectionError MenuMatchConnector::takeJoinFailure() {
    const engine::ConnectionError e = m_joinFailure;
    m_joinFailure = engine::ConnectionError::None;
    return e;
}

// Only the wait screen is left for the list. In another scene the network is still disconnected,
// but no code is stored and the scene stays.
void MenuMatchConnector::joinFailed(engine::ConnectionError error) {
    m_joining = false;
    m_network.disconnect();
    if (m_engine.sceneName() == SceneNames::WAIT_SCREEN) {
        m_joinFailure = error;
        m_engine.loadScene(SceneNames::LOOK_FOR_A_GAME);
    }
}

engine::ConnectionError MenuMatchConnector::hostThroughNat(int port) {
    m_joining = false;
    m_nat.reset();
    m_failure.clear();
    m_nat = makeNatConnect();
    if (std::string error; !m_nat->host(port, error)) {
        m_failure = error;
        m_nat.reset();
        // The caller gets this one code for each reason; the actual text is in lastFailure().
        return engine::ConnectionError::NatTargetNotConnected;
    }
    m_hosting = true;
    return engine::ConnectionError::None;
}

void MenuMatchConnector::step() {
    const bool inSession = m_network.peerType() != engine::NetworkPeerType::Disconnected;
    // Tested before the failure code, so a client that is in counts as joined.
    if (m_joining && m_network.isClient()) {
        m_joining = false;  // in: the lobby follows the connection from here
    } else if (m_joining && m_connectFailed != engine::ConnectionError::None) {
        // The network layer's own attempt ended without a connection (refused, timed out); a
        // connection through the facilitator's holes that fails means the punch failed.
        engine::ConnectionError e = m_connectFailed;
        if (m_nat && m_nat->throughNat() && e == engine::ConnectionError::ConnectionFailed)
            e = engine::ConnectionError::NatPunchthroughFailed;
        m_nat.reset();
        joinFailed(e);
        return;
    }
    if (!m_nat)
        return;
    // The registration or the punch belongs to one session: it ends with it.
    if (m_hosting ? !m_network.isServer() : (m_sessionSeen && !inSession)) {
        // A host ends when the network is no longer a server. A join is still disconnected during
        // its look-up, so it ends only after a session was seen and lost.
        m_nat.reset();
        return;
    }
    m_sessionSeen = m_sessionSeen || inSession;
    std::string error;
    if (m_nat->step(error) || m_hosting)
        return;
    // The join failed before (or instead of) the network layer's own attempt: back to the list.
    m_failure = error;
    std::fprintf(stderr, "cavewing: %s\n", error.c_str());
    // Read before the reset below, which destroys the object that knows it.
    const bool throughNat = m_nat->throughNat();
    m_nat.reset();
    // The route picks the default code. It gives way to a facilitator code whose message occurs in
    // the error text, which works because NatConnect builds that text around the message.
    engine::ConnectionError code = throughNat ? engine::ConnectionError::NatPunchthroughFailed
                                              : engine::ConnectionError::ConnectionFailed;
    // The facilitator's own answers keep their message.
    for (engine::ConnectionError e :
         {engine::ConnectionError::NatTargetNotConnected, engine::ConnectionError::NatTargetConnectionLost})
        if (error.find(engine::connectionErrorMessage(e)) != std::string::npos)
            code = e;
    joinFailed(code);
}

}  // namespace app
