/*
 * Turns packet structs into bytes and back. An encoder begins with start(), which empties the
 * buffer and writes the type byte. A decoder begins with open(), reads its fields in the same
 * order, and leaves the verdict on a whole packet to finish(), because a reader that failed once
 * stays failed. A call is built with its name written out; writeRpcFor() later swaps just the name
 * field for the form one connection needs, and decodeRpc() teaches the receiving table once the
 * packet has passed. Times of calls and state records travel as wrapped milliseconds and are put
 * back next to a reference time.
 */
#include "engine/net/detail/protocol.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/net/detail/wire.h"

namespace engine::detail {

namespace {

// The returned writer appends to the caller's buffer, so `out` must outlive it.
ByteWriter start(Bytes& out, PacketType type) {
    out.clear();
    ByteWriter w(out);
    w.u8(static_cast<uint8_t>(type));
    return w;
}

// A reader positioned after the type byte, failed when the packet is of another type or too big.
ByteReader open(std::span<const uint8_t> in, PacketType type) {
    ByteReader r(in);
    // On an empty packet u8() fails and returns 0, which is no packet type, so that case needs no
    // test of its own.
    if (in.size() > kMaxPacketBytes || r.u8() != static_cast<uint8_t>(type))
        r.fail();
    return r;
}

bool finish(const ByteReader& r) {
    // Bytes left over refuse the packet just as a missing field does, and a failure in an earlier
    // read still shows here.
    return r.ok() && r.atEnd();
}

// A player field: a real player, or -1 for none where that is allowed.
NetworkPlayer readPlayer(ByteReader& r, bool allowNone) {
    // A failed read yields 0, which passes the range test below, but the reader is already failed
    // and the packet is refused anyway.
    NetworkPlayer p{r.i32()};
    if (p.id < (allowNone ? -1 : 0))
        r.fail();
    return p;
}
double readTime(ByteReader& r) {
    const double t = r.f64();
    // Eight bytes from the wire can spell NaN or infinity, which would spoil later clock
    // arithmetic.
    if (!std::isfinite(t))
        r.fail();
    return t;
}

// A count, then the values. The count keeps every cut-short packet detectable.
bool writeValues(ByteWriter& w, std::span<const NetValue> values, size_t maxCount, size_t maxBytes) {
    // The count goes out as one byte, so maxCount must not exceed 255.
    if (values.size() > maxCount)
        return false;
    w.u8(static_cast<uint8_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        if (!checkValue(values[i]))
            return false;
        // The last value may drop its length and run to the end of the packet, so nothing may be
        // written after these values.
        writeCompactValue(w, values[i], i + 1 == values.size());
        // Tested after each value, so the buffer can already be over the limit, and incomplete,
        // when this returns false.
        if (w.size() > maxBytes)
            return false;
    }
    return true;
}

bool readValues(ByteReader& r, NetArgs& values, size_t maxCount) {
    const size_t count = r.u8();
    // A failed read also gives a count of 0, which would pass for an empty list without the ok()
    // test.
    if (!r.ok() || count > maxCount) {
        r.fail();
        return false;
    }
    // Reuses the elements already there, so byte arrays keep their storage between records.
    values.resize(count);
    // When a later value fails, the earlier ones have been overwritten already, so callers must
    // not use `values` after false.
    for (size_t i = 0; i < count; ++i)
        if (!readCompactValue(r, values[i]))
            return false;
    return true;
}

// Players and view ids in calls travel as variable-length numbers.
NetworkPlayer compactPlayer(ByteReader& r, bool allowNone) {
    const int64_t id = r.svar();
    // Tested in 64 bits before the cast: an id of 2^32 would otherwise be cut to 0 and pass for a
    // real player.
    if (id < (allowNone ? -1 : 0) || id > INT32_MAX)
        r.fail();
    return NetworkPlayer{static_cast<int32_t>(id)};
}
NetworkViewId compactView(ByteReader& r) {
    const int64_t owner = r.svar();
    uint32_t number = 0;
    // An owner of -1 passes here. A caller that needs a real view has to test isValid() itself, as
    // the decoder of DestroyPacket does.
    if (!unpackViewNumber(r.uvar(), number) || owner < -1 || owner > INT32_MAX)
        r.fail();
    return NetworkViewId{NetworkPlayer{static_cast<int32_t>(owner)}, number};
}

// A call's name: a reference (0: the name follows and is not kept; 1 + 2 * id: a taught id;
// 2 + 2 * id: the name follows and becomes that id), then the name where one follows.
constexpr uint64_t kInlineName = 0;
void writeNameRef(ByteWriter& w, uint64_t ref, std::string_view name) {
    w.uvar(ref);
    if (ref == kInlineName || ref % 2 == 0) {
        // The length takes one byte, so the name must have been held to its limit before it gets
        // here.
        w.u8(static_cast<uint8_t>(name.size()));
        w.raw({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
    }
}

// Calls carry their time as wrapped milliseconds in three bytes, state records in two.
void writeWrappedTime(ByteWriter& w, double t) {
    // The period is 2^24, so the result fits three bytes, lowest first: 0x123456 goes out as 56 34
    // 12.
    const uint32_t ms = wrappedStateMillis(t, kCallTimePeriodMs);
    w.u8(static_cast<uint8_t>(ms));
    w.u16(static_cast<uint16_t>(ms >> 8));
}
double readWrappedTime(ByteReader& r, double referenceTime) {
    uint32_t ms = r.u8();
    ms |= static_cast<uint32_t>(r.u16()) << 8;
    return unwrapStateTime(ms, referenceTime, kCallTimePeriodMs);
}
void writeStateTime(ByteWriter& w, double t) {
    // The default period of 2^16 makes the result fit two bytes, so the cast drops nothing.
    w.u16(static_cast<uint16_t>(wrappedStateMillis(t)));
}
double readStateTime(ByteReader& r, double referenceTime) {
    return unwrapStateTime(r.u16(), referenceTime);
}

}  // namespace

std::optional<PacketType> packetType(std::span<const uint8_t> packet) {
    if (packet.empty())
        return std::nullopt;
    const uint8_t t = packet[0];
    // The bounds are the first and last enumerators. A type added after DestroyPlayerObjects needs
    // the upper one moved, or its packets count as unknown.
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
// Destructions follow every projectile's end: players and views as variable-length numbers.
void encode(Bytes& out, const DestroyPacket& p) {
    ByteWriter w = start(out, PacketType::Destroy);
    w.svar(p.sender.id);
    w.svar(p.view.owner.id);
    w.uvar(packViewNumber(p.view.number));
}
void encode(Bytes& out, const DestroyPlayerObjectsPacket& p) {
    ByteWriter w = start(out, PacketType::DestroyPlayerObjects);
    w.svar(p.sender.id);
    w.svar(p.player.id);
}

// Writes the name out in full and holds the packet to kMaxRpcPacketBytes, not kMaxPacketBytes; the
// difference is the room any other form of the name may need when writeRpcFor() rewrites it.
bool encodeRpc(Bytes& out, const RpcHeader& h, std::span<const NetValue> args) {
    if (h.name.empty() || h.name.size() > kMaxRpcNameBytes || h.target >= RpcTarget::Count)
        return false;
    ByteWriter w = start(out, PacketType::Rpc);
    w.svar(h.sender.id);
    // Rounding NaN or infinity to an integer has no defined result, so such a time is refused
    // before it is wrapped.
    if (!std::isfinite(h.timestamp))
        return false;
    writeWrappedTime(w, h.timestamp);
    w.svar(h.view.owner.id);
    w.uvar(packViewNumber(h.view.number));
    w.u8(static_cast<uint8_t>(h.target));
    // The player field exists for this target alone. readRpcHeader() reads it under the same
    // condition, and the two must change together.
    if (h.target == RpcTarget::Player)
        w.svar(h.targetPlayer.id);
    writeNameRef(w, kInlineName, h.name);
    return writeValues(w, args, kMaxRpcArgs, kMaxRpcPacketBytes);
}

bool encodeState(Bytes& out, const StateHeader& h, std::span<const NetValue> values) {
    ByteWriter w = start(out, PacketType::State);
    w.svar(h.view.owner.id);
    w.uvar(packViewNumber(h.view.number));
    if (!std::isfinite(h.timestamp))
        return false;
    writeStateTime(w, h.timestamp);
    w.uvar(h.sequence);
    return writeValues(w, values, kMaxStateValues, kMaxPacketBytes);
}

bool decode(std::span<const uint8_t> in, HelloPacket& p) {
    // Magic and version are read but not compared: a hello of another version still decodes, and
    // the caller has to judge it.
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
    p.sender = compactPlayer(r, false);
    p.view = compactView(r);
    // compactView() lets an owner of -1 through, but a destruction must name a real view.
    if (!p.view.isValid())
        r.fail();
    return finish(r);
}
bool decode(std::span<const uint8_t> in, DestroyPlayerObjectsPacket& p) {
    ByteReader r = open(in, PacketType::DestroyPlayerObjects);
    p.sender = compactPlayer(r, false);
    p.player = compactPlayer(r, false);
    return finish(r);
}

namespace {

// Everything before the arguments. A name the packet teaches is only noted in `taught`: the
// caller learns it once the whole packet proved sound.
void readRpcHeader(ByteReader& r, RpcHeader& h, double referenceTime, const RpcNamesReceived* names,
                   std::optional<uint64_t>& taught) {
    h.sender = compactPlayer(r, false);
    h.timestamp = readWrappedTime(r, referenceTime);
    h.view = compactView(r);
    const uint8_t target = r.u8();
    if (target >= static_cast<uint8_t>(RpcTarget::Count))
        r.fail();
    h.target = static_cast<RpcTarget>(target);
    // The header may be reused from an earlier packet, so the fields this call does not carry are
    // reset here and below.
    h.targetPlayer = h.target == RpcTarget::Player ? compactPlayer(r, false) : NetworkPlayer{};
    h.unknownName = false;
    h.name = {};
    // Taken before the reference is read, so the field covers reference, length and text, and
    // writeRpcFor() can replace it as one piece.
    h.nameField.begin = static_cast<uint32_t>(r.position());
    const uint64_t ref = r.uvar();
    // A failed uvar() returns 0, which would be mistaken for a written-out name.
    if (!r.ok())
        return;
    // Even references carry text: 2 and 4 teach ids 0 and 1, while 1 and 3 merely name those same
    // ids.
    if (ref == kInlineName || (ref - 1) % 2 == 1) {
        const size_t nameLength = r.u8();
        if (nameLength == 0 || nameLength > kMaxRpcNameBytes)
            r.fail();
        auto name = r.raw(nameLength);
        // This view points into the packet, so it lasts no longer than the packet's bytes.
        h.name = std::string_view(reinterpret_cast<const char*>(name.data()), name.size());
        if (ref != kInlineName) {
            // Taught names need a table, and come in order: the next id, nothing else.
            const uint64_t id = (ref - 1) / 2;
            if (!names || id != names->size() || id >= kMaxRpcNamesPerConnection)
                r.fail();
            taught = id;
        }
    } else if (const std::string* known = names ? names->find((ref - 1) / 2) : nullptr) {
        h.name = *known;
    } else {
        h.unknownName = true;
        r.fail();
    }
    h.nameField.end = static_cast<uint32_t>(r.position());
    // Every form of the call, whatever its connection writes for the name, fits in a packet.
    if (r.ok() && r.position() + r.remaining() - (h.nameField.end - h.nameField.begin) + kMaxRpcNameRefBytes >
                      kMaxPacketBytes)
        r.fail();
}

}  // namespace

bool decodeRpc(std::span<const uint8_t> in, RpcHeader& h, NetArgs& args, double referenceTime,
               RpcNamesReceived* names) {
    ByteReader r = open(in, PacketType::Rpc);
    std::optional<uint64_t> taught;
    readRpcHeader(r, h, referenceTime, names, taught);
    // All checks come before the table is touched, so a refused packet leaves it as it was. A
    // taught name also implies that `names` is not null, since readRpcHeader() fails without a
    // table.
    if (!r.ok() || !readValues(r, args, kMaxRpcArgs) || !finish(r))
        return false;
    // Checked while reading: the id is the table's next, so it is learnt.
    if (taught && names->add(*taught, h.name))
        h.name = *names->find(*taught);
    return true;
}

bool decodeRpcHeader(std::span<const uint8_t> in, RpcHeader& h) {
    ByteReader r = open(in, PacketType::Rpc);
    std::optional<uint64_t> taught;
    // With a reference time of 0 the timestamp comes back within about 8388.6 seconds of zero, so
    // it is not a network time. The arguments are neither read nor checked.
    readRpcHeader(r, h, 0.0, nullptr, taught);
    return r.ok();
}

// The header's name field must hold offsets into this very `in`, and `out` must be another buffer,
// as it is cleared first. Writing with a table may teach the name, so the result must then be sent
// on that connection: the receiver accepts no id but the next one.
void writeRpcFor(std::span<const uint8_t> in, const RpcHeader& h, RpcNamesSent* names, Bytes& out) {
    out.clear();
    out.insert(out.end(), in.begin(), in.begin() + h.nameField.begin);
    ByteWriter w(out);
    if (names)
        names->write(w, h.name);
    else
        writeNameRef(w, kInlineName, h.name);
    out.insert(out.end(), in.begin() + h.nameField.end, in.end());
}

void RpcNamesSent::write(ByteWriter& w, std::string_view name) {
    if (auto it = m_ids.find(name); it != m_ids.end()) {
        w.uvar(1 + 2 * uint64_t{it->second});
        return;
    }
    // A full table stays as it is: names it holds keep their ids, and new ones are written out in
    // each call.
    if (m_ids.size() >= kMaxRpcNamesPerConnection) {
        writeNameRef(w, kInlineName, name);
        return;
    }
    // Entries are never removed, so the size before the insertion is the next free id, the same
    // count the receiver keeps.
    const auto id = static_cast<uint32_t>(m_ids.size());
    m_ids.emplace(std::string(name), id);
    writeNameRef(w, 2 + 2 * uint64_t{id}, name);
}

bool RpcNamesReceived::add(uint64_t id, std::string_view name) {
    if (id != m_names.size() || id >= kMaxRpcNamesPerConnection || name.empty() ||
        name.size() > kMaxRpcNameBytes)
        return false;
    // Stores a copy, because the name given usually points into a packet. decodeRpc() then aims
    // the header at this copy.
    m_names.emplace_back(name);
    return true;
}

bool decodeState(std::span<const uint8_t> in, StateHeader& h, NetArgs& values, double referenceTime) {
    ByteReader r = open(in, PacketType::State);
    const int64_t owner = r.svar();
    uint32_t number = 0;
    // Stricter than compactView(): the owner stands for the sender of the record, so -1 is refused
    // too.
    if (!unpackViewNumber(r.uvar(), number) || owner < 0 || owner > INT32_MAX)
        r.fail();
    h.view = NetworkViewId{NetworkPlayer{static_cast<int32_t>(owner)}, number};
    if (!h.view.isValid())
        r.fail();
    h.timestamp = readStateTime(r, referenceTime);
    const uint64_t sequence = r.uvar();
    // The sequence travels as a number of up to 64 bits; a larger one is refused, since cutting it
    // could make it look like an old record.
    if (sequence > UINT32_MAX)
        r.fail();
    h.sequence = static_cast<uint32_t>(sequence);
    if (!r.ok() || !readValues(r, values, kMaxStateValues))
        return false;
    return finish(r);
}

uint32_t wrappedStateMillis(double timestamp, uint32_t periodMs) {
    const auto ms = static_cast<int64_t>(std::llround(timestamp * 1000.0));
    // The mask works only for a period that is a power of two. 70.0 seconds gives 70000, which
    // wraps to 4464; -1 millisecond wraps to 65535.
    return static_cast<uint32_t>(ms) & (periodMs - 1);
}

double unwrapStateTime(uint32_t wrappedMs, double referenceTime, uint32_t periodMs) {
    const double period = periodMs / 1000.0;
    const double wrapped = (wrappedMs & (periodMs - 1)) / 1000.0;
    // Picks the number of whole periods that lands nearest the reference. For 4464 and a reference
    // of 70.2 this is (70.2 - 4.464) / 65.536, rounded to 1, which restores 70.0. The result is
    // right while the true time lies within half a period of the reference, about 32.8 seconds for
    // state records. Without a finite reference the wrapped time is returned as it is.
    const double turns = std::isfinite(referenceTime) ? std::round((referenceTime - wrapped) / period) : 0.0;
    return wrapped + turns * period;
}

}  // namespace engine::detail
