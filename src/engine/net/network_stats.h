#pragma once
// Counters of what the network layer received, sent and refused, for tests and diagnostics.
#include <cstdint>

namespace engine {

struct NetworkStats {
    uint64_t packetsReceived = 0;
    uint64_t packetsSent = 0;
    uint64_t bytesReceived = 0;
    uint64_t bytesSent = 0;

    uint64_t malformed = 0;       // failed decoding: truncated, oversized, over a limit, garbage
    uint64_t forgedSender = 0;    // a packet claimed another sender than the one it came from
    uint64_t notOwner = 0;        // state or destruction for a view the sender does not own
    uint64_t notAllowed = 0;      // a packet kind this side never accepts from that peer
    uint64_t unknownView = 0;     // a call or state for a view that does not exist here
    uint64_t unknownRpc = 0;      // a call no component of the view's object handles
    uint64_t unknownRpcName = 0;  // a call naming an id its connection never taught
    uint64_t unroutable = 0;      // a call to one device that is not connected
    uint64_t staleStates = 0;     // a state record older than one already applied
    uint64_t refusedSends = 0;    // a call or state this device would not send (over a limit)
    uint64_t heldOverflow = 0;    // dropped because too much waited while the queue was paused
    uint64_t tooDeep = 0;         // a local call made from too many nested calls
    uint64_t refusedConnections = 0;
    uint64_t refusedCalls = 0;  // server: a client's call that the game's call filter turned down
    uint64_t thinnedStates = 0; // server: a state record held back from a client that cannot see it
};

}  // namespace engine
