#pragma once
// The packets that devices exchange, and their encoders and decoders. A packet starts with its
// type byte. Every decoder checks bounds, limits and that nothing is left over; any failure
// makes the whole packet invalid. The same functions serve every transport.
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/net/connection_error.h"
#include "engine/net/net_types.h"

namespace engine::detail {

class ByteWriter;

inline constexpr uint32_t kProtocolMagic = 0x57564143u;  // "CAVW"
inline constexpr uint16_t kProtocolVersion = 3;

enum class PacketType : uint8_t {
    Hello = 1,             // client -> server: I speak this protocol
    Welcome,               // server -> client: you are this player; my clock
    Refuse,                // server -> client: why you cannot join
    Ping,                  // client -> server: my clock
    Pong,                  // server -> client: your clock back, and mine
    Rpc,                   // a remote call
    State,                 // a view's state record
    Destroy,               // a networked object ends
    DestroyPlayerObjects,  // server -> client: every object of that player ends
};

// Rpc addressing on the wire: the call modes plus "one device".
// The first five are the RpcModes. A client whose calls "to all" are ordered by the server sends
// them as AllEchoed: the server runs and relays them, back to the sender too.
enum class RpcTarget : uint8_t {
    All,
    Others,
    Server,
    AllBuffered,
    OthersBuffered,
    Player,
    AllEchoed,
    AllBufferedEchoed,
    Count
};

inline RpcTarget toTarget(RpcMode mode) {
    return static_cast<RpcTarget>(mode);
}
inline bool isBuffered(RpcTarget t) {
    return t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered || t == RpcTarget::AllBufferedEchoed;
}

struct HelloPacket {
    uint32_t magic = kProtocolMagic;
    uint16_t version = kProtocolVersion;
};
struct WelcomePacket {
    NetworkPlayer player;
    double serverTime = 0.0;
};
struct RefusePacket {
    ConnectionError error = ConnectionError::ConnectionFailed;
};
struct PingPacket {
    double clientTime = 0.0;
};
struct PongPacket {
    double clientTime = 0.0;
    double serverTime = 0.0;
};
// Where a call's name sits in its packet, so that the packet can be passed on with the name
// written for another connection.
struct RpcNameField {
    uint32_t begin = 0;
    uint32_t end = 0;
};
struct RpcHeader {
    NetworkPlayer sender;  // the device that made the call (checked by the server)
    double timestamp = 0.0;
    NetworkViewId view;
    RpcTarget target = RpcTarget::All;
    NetworkPlayer targetPlayer;  // RpcTarget::Player only
    // Points into the packet or a connection's name table (decoding), or the caller's text
    // (encoding).
    std::string_view name;
    RpcNameField nameField;    // decoding only
    bool unknownName = false;  // decoding only: the call named an id its connection never taught
};

// A call's name travels once per connection. The first call with a name carries it and gives
// it the connection's next id; later calls carry the id alone (one byte for the first 63
// names). Calls stay reliable and in order on a connection, so an id always arrives after the
// call that taught it. A packet in its own form (encodeRpc, and what a device keeps and
// replays) writes the name out; each connection's sender rewrites it with its table.
inline constexpr size_t kMaxRpcNamesPerConnection = 1024;
// The most a name takes in any form (reference, length, text); a call leaves that much room
// in its packet, so that it still fits whichever form a connection writes.
inline constexpr size_t kMaxRpcNameRefBytes = 3 + 1 + kMaxRpcNameBytes;
inline constexpr size_t kMaxRpcPacketBytes = kMaxPacketBytes - kMaxRpcNameRefBytes;

// The sending side of one connection: which names it has taught, under which id.
class RpcNamesSent {
public:
    // Writes the name's reference: its id when taught, else the name with the next id (or, once
    // the table is full, the name alone).
    void write(ByteWriter& w, std::string_view name);
    size_t size() const { return m_ids.size(); }

private:
    std::map<std::string, uint32_t, std::less<>> m_ids;
};

// The receiving side of one connection: the names it has been taught, by id.
class RpcNamesReceived {
public:
    const std::string* find(uint64_t id) const { return id < m_names.size() ? &m_names[id] : nullptr; }
    // Only the next id, while the table has room: anything else is a broken or hostile sender.
    bool add(uint64_t id, std::string_view name);
    size_t size() const { return m_names.size(); }

private:
    std::deque<std::string> m_names;  // a deque, so a name never moves once taught
};

struct RpcNames {
    RpcNamesSent sent;
    RpcNamesReceived received;
};
struct StateHeader {
    NetworkViewId view;  // its owner is the claimed sender
    double timestamp = 0.0;
    uint32_t sequence = 0;  // per view, rising; older records are dropped
};
struct DestroyPacket {
    NetworkPlayer sender;
    NetworkViewId view;
};
struct DestroyPlayerObjectsPacket {
    NetworkPlayer sender;
    NetworkPlayer player;
};

// The type of a packet that is at least one byte long and names a known type; else none.
std::optional<PacketType> packetType(std::span<const uint8_t> packet);

void encode(Bytes& out, const HelloPacket& p);
void encode(Bytes& out, const WelcomePacket& p);
void encode(Bytes& out, const RefusePacket& p);
void encode(Bytes& out, const PingPacket& p);
void encode(Bytes& out, const PongPacket& p);
void encode(Bytes& out, const DestroyPacket& p);
void encode(Bytes& out, const DestroyPlayerObjectsPacket& p);
// False (out unspecified) when the call breaks a limit: name length, argument count, a value
// refused by checkValue, or the packet size.
bool encodeRpc(Bytes& out, const RpcHeader& header, std::span<const NetValue> args);
bool encodeState(Bytes& out, const StateHeader& header, std::span<const NetValue> values);

bool decode(std::span<const uint8_t> in, HelloPacket& p);
bool decode(std::span<const uint8_t> in, WelcomePacket& p);
bool decode(std::span<const uint8_t> in, RefusePacket& p);
bool decode(std::span<const uint8_t> in, PingPacket& p);
bool decode(std::span<const uint8_t> in, PongPacket& p);
bool decode(std::span<const uint8_t> in, DestroyPacket& p);
bool decode(std::span<const uint8_t> in, DestroyPlayerObjectsPacket& p);
// A call's time travels like a state record's (below): the receiver puts it back next to its
// own network time. Without a name table only written-out names are read; with one, taught
// names are learnt (when the whole packet is sound) and ids looked up. An id the table does not
// hold fails the packet with header.unknownName set.
bool decodeRpc(std::span<const uint8_t> in, RpcHeader& header, NetArgs& args, double referenceTime = 0.0,
               RpcNamesReceived* names = nullptr);
// The header alone, for a packet in its own form that this device made or checked already.
bool decodeRpcHeader(std::span<const uint8_t> in, RpcHeader& header);
// The call `in` (its header decoded from it) into out, its name written with that connection's
// table, or written out when names is null. Everything else is copied byte for byte.
void writeRpcFor(std::span<const uint8_t> in, const RpcHeader& header, RpcNamesSent* names, Bytes& out);
// A state record travels in its compact form (see writeCompactValue), its time as milliseconds
// of the network clock modulo 2^16 (65 seconds): the receiver puts it back next to the network
// time at which it arrived (a record held while the queue is paused keeps that time), which is
// never that far off. The sequence number travels too. A call's time wraps after 2^24
// milliseconds (4.6 hours): buffered calls reach late joiners long after they were made.
bool decodeState(std::span<const uint8_t> in, StateHeader& header, NetArgs& values,
                 double referenceTime = 0.0);
inline constexpr uint32_t kStateTimePeriodMs = 1u << 16;
inline constexpr uint32_t kCallTimePeriodMs = 1u << 24;
uint32_t wrappedStateMillis(double timestamp, uint32_t periodMs = kStateTimePeriodMs);
// The time nearest referenceTime that has these wrapped milliseconds.
double unwrapStateTime(uint32_t wrappedMs, double referenceTime, uint32_t periodMs = kStateTimePeriodMs);

}  // namespace engine::detail
