#include "engine/net/detail/protocol.h"

#include "engine/net/detail/wire.h"

namespace engine::detail {

namespace {

ByteWriter start(Bytes& out, PacketType type) {
    out.clear();
    ByteWriter w(out);
    w.u8(static_cast<uint8_t>(type));
    return w;
}

// A reader positioned after the type byte, failed when the packet is of another type or too big.
ByteReader open(std::span<const uint8_t> in, PacketType type) {
    ByteReader r(in);
    if (in.size() > kMaxPacketBytes || r.u8() != static_cast<uint8_t>(type))
        r.fail();
    return r;
}

bool finish(const ByteReader& r) {
    return r.ok() && r.atEnd();
}

void writeView(ByteWriter& w, NetworkViewId id) {
    w.i32(id.owner.id);
    w.u32(id.number);
}
NetworkViewId readView(ByteReader& r) {
    NetworkViewId id;
    id.owner.id = r.i32();
    id.number = r.u32();
    return id;
}
// A player field: a real player, or -1 for none where that is allowed.
NetworkPlayer readPlayer(ByteReader& r, bool allowNone) {
    NetworkPlayer p{r.i32()};
    if (p.id < (allowNone ? -1 : 0))
        r.fail();
    return p;
}
double readTime(ByteReader& r) {
    const double t = r.f64();
    if (!std::isfinite(t))
        r.fail();
    return t;
}

bool writeValues(ByteWriter& w, std::span<const NetValue> values, size_t maxCount) {
    if (values.size() > maxCount)
        return false;
    w.u8(static_cast<uint8_t>(values.size()));
    for (const NetValue& v : values) {
        if (!checkValue(v))
            return false;
        writeValue(w, v);
        if (w.size() > kMaxPacketBytes)
            return false;
    }
    return true;
}

bool readValues(ByteReader& r, NetArgs& values, size_t maxCount) {
    const size_t count = r.u8();
    if (!r.ok() || count > maxCount) {
        r.fail();
        return false;
    }
    // Reuses the elements already there, so strings keep their storage between calls.
    values.resize(count);
    for (size_t i = 0; i < count; ++i)
        if (!readValue(r, values[i]))
            return false;
    return true;
}

}  // namespace

std::optional<PacketType> packetType(std::span<const uint8_t> packet) {
    if (packet.empty())
        return std::nullopt;
    const uint8_t t = packet[0];
    if (t < static_cast<uint8_t>(PacketType::Hello) ||
        t > static_cast<uint8_t>(PacketType::DestroyPlayerObjects))
        return std::nullopt;
    return static_cast<PacketType>(t);
}

void encode(Bytes& out, const HelloPacket& p) {
    ByteWriter w = start(out, PacketType::Hello);
    w.u32(p.magic);
    w.u16(p.version);
}
void encode(Bytes& out, const WelcomePacket& p) {
    ByteWriter w = start(out, PacketType::Welcome);
    w.i32(p.player.id);
    w.f64(p.serverTime);
}
void encode(Bytes& out, const RefusePacket& p) {
    ByteWriter w = start(out, PacketType::Refuse);
    w.i32(static_cast<int32_t>(p.error));
}
void encode(Bytes& out, const PingPacket& p) {
    ByteWriter w = start(out, PacketType::Ping);
    w.f64(p.clientTime);
}
void encode(Bytes& out, const PongPacket& p) {
    ByteWriter w = start(out, PacketType::Pong);
    w.f64(p.clientTime);
    w.f64(p.serverTime);
}
void encode(Bytes& out, const DestroyPacket& p) {
    ByteWriter w = start(out, PacketType::Destroy);
    w.i32(p.sender.id);
    writeView(w, p.view);
}
void encode(Bytes& out, const DestroyPlayerObjectsPacket& p) {
    ByteWriter w = start(out, PacketType::DestroyPlayerObjects);
    w.i32(p.sender.id);
    w.i32(p.player.id);
}

bool encodeRpc(Bytes& out, const RpcHeader& h, std::span<const NetValue> args) {
    if (h.name.empty() || h.name.size() > kMaxRpcNameBytes || h.target >= RpcTarget::Count)
        return false;
    ByteWriter w = start(out, PacketType::Rpc);
    w.i32(h.sender.id);
    w.f64(h.timestamp);
    writeView(w, h.view);
    w.u8(static_cast<uint8_t>(h.target));
    w.i32(h.targetPlayer.id);
    w.u8(static_cast<uint8_t>(h.name.size()));
    w.raw({reinterpret_cast<const uint8_t*>(h.name.data()), h.name.size()});
    return writeValues(w, args, kMaxRpcArgs);
}

bool encodeState(Bytes& out, const StateHeader& h, std::span<const NetValue> values) {
    ByteWriter w = start(out, PacketType::State);
    writeView(w, h.view);
    w.f64(h.timestamp);
    w.u32(h.sequence);
    return writeValues(w, values, kMaxStateValues);
}

bool decode(std::span<const uint8_t> in, HelloPacket& p) {
    ByteReader r = open(in, PacketType::Hello);
    p.magic = r.u32();
    p.version = r.u16();
    return finish(r);
}
bool decode(std::span<const uint8_t> in, WelcomePacket& p) {
    ByteReader r = open(in, PacketType::Welcome);
    p.player = readPlayer(r, false);
    p.serverTime = readTime(r);
    return finish(r);
}
bool decode(std::span<const uint8_t> in, RefusePacket& p) {
    ByteReader r = open(in, PacketType::Refuse);
    p.error = static_cast<ConnectionError>(r.i32());
    return finish(r);
}
bool decode(std::span<const uint8_t> in, PingPacket& p) {
    ByteReader r = open(in, PacketType::Ping);
    p.clientTime = readTime(r);
    return finish(r);
}
bool decode(std::span<const uint8_t> in, PongPacket& p) {
    ByteReader r = open(in, PacketType::Pong);
    p.clientTime = readTime(r);
    p.serverTime = readTime(r);
    return finish(r);
}
bool decode(std::span<const uint8_t> in, DestroyPacket& p) {
    ByteReader r = open(in, PacketType::Destroy);
    p.sender = readPlayer(r, false);
    p.view = readView(r);
    if (!p.view.isValid())
        r.fail();
    return finish(r);
}
bool decode(std::span<const uint8_t> in, DestroyPlayerObjectsPacket& p) {
    ByteReader r = open(in, PacketType::DestroyPlayerObjects);
    p.sender = readPlayer(r, false);
    p.player = readPlayer(r, false);
    return finish(r);
}

bool decodeRpc(std::span<const uint8_t> in, RpcHeader& h, NetArgs& args) {
    ByteReader r = open(in, PacketType::Rpc);
    h.sender = readPlayer(r, false);
    h.timestamp = readTime(r);
    h.view = readView(r);
    const uint8_t target = r.u8();
    if (target >= static_cast<uint8_t>(RpcTarget::Count))
        r.fail();
    h.target = static_cast<RpcTarget>(target);
    h.targetPlayer = readPlayer(r, h.target != RpcTarget::Player);
    const size_t nameLength = r.u8();
    if (nameLength == 0 || nameLength > kMaxRpcNameBytes)
        r.fail();
    auto name = r.raw(nameLength);
    h.name = std::string_view(reinterpret_cast<const char*>(name.data()), name.size());
    if (!r.ok() || !readValues(r, args, kMaxRpcArgs))
        return false;
    return finish(r);
}

bool decodeState(std::span<const uint8_t> in, StateHeader& h, NetArgs& values) {
    ByteReader r = open(in, PacketType::State);
    h.view = readView(r);
    if (!h.view.isValid() || h.view.owner.id < 0)
        r.fail();
    h.timestamp = readTime(r);
    h.sequence = r.u32();
    if (!r.ok() || !readValues(r, values, kMaxStateValues))
        return false;
    return finish(r);
}

}  // namespace engine::detail
