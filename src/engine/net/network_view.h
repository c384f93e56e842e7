#pragma once
// The network identity of a scene object, and the base class of components that take remote
// calls or state through it.
//
// A NetworkView ties the copies of one object on every device together by its view id. Calls
// made through it reach the handlers registered (by name) on the NetworkBehaviour components
// of the same object on the devices the mode names; the owner's state records reach every
// other device's behaviours through onSerializeNetworkView.
#include <array>
#include <concepts>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/net/net_types.h"
#include "engine/net/state_stream.h"

namespace engine {

class Network;
class NetworkView;

struct RpcInfo {
    NetworkPlayer sender;    // the device that made the call (checked on the server)
    double timestamp = 0.0;  // network time at which it was sent
    NetworkView* view = nullptr;
};

using RpcHandler = std::function<void(const NetArgs&, const RpcInfo&)>;

class NetworkBehaviour : public Component {
public:
    // Handlers of one name run in the order they were registered.
    void registerRpc(std::string name, RpcHandler handler);
    // Runs every handler of that name; false when there is none.
    bool handleRpc(std::string_view name, const NetArgs& args, const RpcInfo& info);

    // Writing on the view's owner, reading on every other device; info.timestamp is the
    // record's send time on a reader. When no behaviour of the object writes anything, no record
    // is sent this time (an object at rest need not repeat itself).
    virtual void onSerializeNetworkView(StateStream& /*stream*/, const RpcInfo& /*info*/) {}

    NetworkView* networkView() const;
    // The device's network (the engine's Network service), or null when the app made none.
    Network* network() const;

private:
    std::deque<std::pair<std::string, RpcHandler>> m_rpcs;  // a deque: handlers may add handlers
};

template <typename... A>
concept NetValueArgs = (sizeof...(A) > 0) && (std::constructible_from<NetValue, A> && ...);

class NetworkView : public Component {
public:
    NetworkViewId viewId() const { return m_id; }
    // Gives this view its identity on this device (an id from Network::allocateViewId on the
    // owner, the received id on the others, or NetworkViewId::scene(n)). False, and no id,
    // when another live view here already has it.
    bool setViewId(NetworkViewId id);
    NetworkPlayer owner() const { return m_id.owner; }
    bool isMine() const;

    // The owner sends this view's state records at the network's send rate.
    void setStateSynchronized(bool on) { m_synchronized = on; }
    bool stateSynchronized() const { return m_synchronized; }

    // The owner's object going away by any means (the engine's destroy, the scene's end) also
    // ends its copies on every other device. Off by default: most views are ended explicitly
    // through Network::destroy.
    void setDestroyEverywhere(bool on) { m_destroyEverywhere = on; }
    bool destroyEverywhere() const { return m_destroyEverywhere; }

    // False when nothing was sent or run: no session, no id, a limit broken, or the one device
    // is not connected.
    bool rpc(std::string_view name, RpcMode mode, std::span<const NetValue> args = {});
    bool rpc(std::string_view name, NetworkPlayer target, std::span<const NetValue> args = {});

    template <typename... A>
    requires NetValueArgs<A...>
    bool rpc(std::string_view name, RpcMode mode, A&&... args) {
        const std::array<NetValue, sizeof...(A)> values{NetValue(std::forward<A>(args))...};
        return rpc(name, mode, std::span<const NetValue>(values));
    }
    template <typename... A>
    requires NetValueArgs<A...>
    bool rpc(std::string_view name, NetworkPlayer target, A&&... args) {
        const std::array<NetValue, sizeof...(A)> values{NetValue(std::forward<A>(args))...};
        return rpc(name, target, std::span<const NetValue>(values));
    }

    Network* network() const;

protected:
    void onDestroy() override;

private:
    friend class Network;

    Network* resolveNetwork();

    NetworkViewId m_id;
    bool m_synchronized = false;
    bool m_destroyEverywhere = false;
    Ref<Network> m_network;
    // Receiving side: the newest record applied.
    bool m_hasState = false;
    uint32_t m_lastSequence = 0;
    // Sending side.
    uint32_t m_sendSequence = 0;
    // Server: when each client last got this view's state, for the clients it is thinned for.
    std::vector<std::pair<NetworkPlayer, double>> m_statePassedTo;
};

}  // namespace engine
