// Any bytes as a packet from another device: every decoder must refuse or accept without
// touching memory it does not own, and a call it accepts must come through a re-encoding
// (with and without a name table) unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/net/detail/protocol.h"
#include "engine/net/detail/wire.h"

using namespace engine;
using namespace engine::detail;

namespace {

void decodeEveryWay(std::span<const uint8_t> in) {
    (void)packetType(in);
    HelloPacket hello;
    (void)decode(in, hello);
    WelcomePacket welcome;
    (void)decode(in, welcome);
    RefusePacket refuse;
    (void)decode(in, refuse);
    PingPacket ping;
    (void)decode(in, ping);
    PongPacket pong;
    (void)decode(in, pong);
    DestroyPacket destroy;
    (void)decode(in, destroy);
    DestroyPlayerObjectsPacket destroyAll;
    (void)decode(in, destroyAll);
    StateHeader state;
    NetArgs values;
    (void)decodeState(in, state, values, 1000.0);
}

void checkCall(std::span<const uint8_t> in, RpcNamesReceived& received, RpcNamesSent& sent,
               RpcNamesReceived& relayedReceived) {
    RpcHeader header;
    NetArgs args;
    if (!decodeRpc(in, header, args, 5000.0, &received))
        return;
    // Relayed as the server does: the name written out, then with another connection's table.
    for (RpcNamesSent* names : {static_cast<RpcNamesSent*>(nullptr), &sent}) {
        RpcHeader own;
        if (!decodeRpcHeader(in, own))
            continue;  // a taught id is not the packet's own form
        Bytes out;
        writeRpcFor(in, own, names, out);
        RpcHeader again;
        NetArgs againArgs;
        RpcNamesReceived* table = names ? &relayedReceived : nullptr;
        if (!decodeRpc(out, again, againArgs, 5000.0, table) || again.name != header.name ||
            againArgs.size() != args.size())
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> all(data, size);
    decodeEveryWay(all);
    // The same bytes as a run of calls on one connection, each prefixed by a 16-bit length,
    // so that names taught by one call are looked up by the next.
    RpcNamesReceived received, relayedReceived;
    RpcNamesSent sent;
    size_t at = 0;
    while (size - at >= 2) {
        const size_t n = data[at] | (size_t{data[at + 1]} << 8);
        at += 2;
        const size_t take = n < size - at ? n : size - at;
        checkCall(all.subspan(at, take), received, sent, relayedReceived);
        at += take;
    }
    checkCall(all, received, sent, relayedReceived);
    return 0;
}
