/*
 * Connects scene components to the engine's Network service in both directions. A view registers
 * its id with the Network and passes outgoing calls to sendRpc, while a behaviour keeps handlers
 * by name and runs the matching ones when a call is handed to it. The id ties the two together:
 * setViewId replaces it, ownership is read from it, and onDestroy withdraws it.
 */
#include "engine/net/network_view.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/detail/protocol.h"
#include "engine/net/network.h"

namespace engine {

// ---------------------------------------------------------------- NetworkBehaviour

void NetworkBehaviour::registerRpc(std::string name, RpcHandler handler) {
    if (handler)
        m_rpcs.emplace_back(std::move(name), std::move(handler));
}

bool NetworkBehaviour::handleRpc(std::string_view name, const NetArgs& args, const RpcInfo& info) {
    // A handler may destroy this component, so isAlive() is tested again before each further
    // entry.
    bool handled = false;
    // Index loop over a deque: a handler may register more without moving this one.
    for (size_t i = 0; i < m_rpcs.size() && isAlive(); ++i) {
        if (m_rpcs[i].first != name)
            continue;
        m_rpcs[i].second(args, info);
        handled = true;
    }
    return handled;
}

NetworkView* NetworkBehaviour::networkView() const {
    return gameObject().getComponent<NetworkView>();
}

Network* NetworkBehaviour::network() const {
    return engine().service<Network>();
}

// ---------------------------------------------------------------- NetworkView

Network* NetworkView::resolveNetwork() {
    if (!m_network)
        m_network = Ref<Network>(engine().service<Network>());
    return m_network.get();
}

// Being const, this cannot fill the cache as resolveNetwork() does, so it looks the service up
// until then.
Network* NetworkView::network() const {
    if (Network* n = m_network.get())
        return n;
    return engine().service<Network>();
}

bool NetworkView::setViewId(NetworkViewId id) {
    Network* net = resolveNetwork();
    if (net && m_id.isValid())
        net->unregisterView(*this);
    m_id = {};
    // State sequence numbers belong to one id; keeping the old ones could make the new id's first
    // records look stale.
    m_hasState = false;
    m_lastSequence = 0;
    m_sendSequence = 0;
    if (!id.isValid())
        return true;
    // The old id is already gone here, so a refused registration leaves the view with none.
    if (net && !net->registerView(*this, id))
        return false;
    m_id = id;
    return true;
}

bool NetworkView::isMine() const {
    const Network* net = network();
    // Both validity checks matter: without a session the player is none, which must not match an
    // id without an owner.
    return net && m_id.isValid() && net->player().isValid() && m_id.owner == net->player();
}

bool NetworkView::rpc(std::string_view name, RpcMode mode, std::span<const NetValue> args) {
    Network* net = resolveNetwork();
    return net && net->sendRpc(*this, name, detail::toTarget(mode), NetworkPlayer{}, args);
}

bool NetworkView::rpc(std::string_view name, NetworkPlayer target, std::span<const NetValue> args) {
    Network* net = resolveNetwork();
    if (!net || !target.isValid())
        return false;
    return net->sendRpc(*this, name, detail::RpcTarget::Player, target, args);
}

void NetworkView::onDestroy() {
    Network* net = m_network.get();
    if (!net || !m_id.isValid())
        return;
    // A destruction that came from the network clears the id first, so it is never echoed.
    if (m_destroyEverywhere && isMine())
        net->sendDestroyElsewhere(m_id);
    net->unregisterView(*this);
}

}  // namespace engine
