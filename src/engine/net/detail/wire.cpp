/*
 * Writes and reads the bytes under the packets: plain numbers, variable-length numbers and tagged
 * values. ByteWriter appends with the lowest byte first; ByteReader moves a cursor over a packet,
 * and after its first failure each read returns zero or an empty span, so callers may read on and
 * test ok() later. Values have two forms, a fixed-width one and a compact one that picks a shorter
 * encoding where the exact value survives it. The readers refuse bad lengths, ranges and
 * non-finite floats, but the writers do not, so checkValue() has to pass before a value is
 * written.
 */
#include "engine/net/detail/wire.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::detail {

namespace {

// The writers send the variant's index as the tag, so these must stand in the same order as the
// alternatives of NetValue. The assertion below compares the counts only, not the order.
enum Tag : uint8_t { kBool, kInt, kFloat, kString, kVec3, kBytes, kPlayer, kViewId, kTagCount };
static_assert(std::variant_size_v<NetValue> == kTagCount, "one wire tag per value kind");
// Compact form only. Each keeps the exact value: a whole float is one that converts to an
// integer and back unchanged, and zero means positive zero (negative zero keeps its bits).
constexpr uint8_t kPlaneVec3 = kTagCount;  // depth 0: two floats
// Tags 9 to 15 and 22 to 127 have no meaning, and readCompactValue() refuses them.
constexpr uint8_t kFalse = 16;
constexpr uint8_t kTrue = 17;
constexpr uint8_t kWholeFloat = 18;      // a variable-length integer
constexpr uint8_t kWholePlaneVec3 = 19;  // depth 0, the other two whole: two integers
constexpr uint8_t kZeroVec3 = 20;
constexpr uint8_t kBytesToEnd = 21;  // the packet's last value: no length
// The top bit marks a small int, so every other tag has to stay below 0x80.
constexpr uint8_t kSmallInt = 0x80;  // an int of -64 .. 63 in the tag's low seven bits
constexpr int32_t kSmallIntMin = -64;
constexpr int32_t kSmallIntMax = 63;
constexpr int64_t kWholeLimit = 1 << 20;  // beyond, a whole float takes as many bytes as its bits
// Nine bytes of seven bits hold 63 bits, so a full 64-bit number needs a tenth.
constexpr int kMaxVarBytes = 10;

bool finite(float v) {
    return std::isfinite(v);
}
bool positiveZero(float v) {
    // Compares the bits because -0.0f == 0.0f is true, and a negative zero must not take a form
    // that loses its sign.
    return std::bit_cast<uint32_t>(v) == 0;
}
bool whole(float v) {
    // Negative zero is left out because it would come back from the integer 0 as positive zero.
    return std::isfinite(v) && std::fabs(v) < static_cast<float>(kWholeLimit) && std::trunc(v) == v &&
           !(v == 0.0f && std::signbit(v));
}
uint8_t zigzag(int32_t v) {
    // Folds the sign into the lowest bit: 0, -1, 1 become 0, 1, 2, and the ends -64 and 63 become
    // 127 and 126. The caller checks that range first; anything outside it would not fit seven
    // bits.
    return static_cast<uint8_t>((static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31));
}


// Value readers both forms share. Each leaves `out` alone when the reader fails.
void readBool(ByteReader& r, NetValue& out) {
    const uint8_t b = r.u8();
    // Only 0 and 1 are accepted. A failed read also gives 0, hence the ok() test before `out` is
    // set.
    if (b > 1)
        r.fail();
    else if (r.ok())
        out = (b == 1);
}

void readFiniteFloat(ByteReader& r, NetValue& out) {
    const float f = r.f32();
    if (!finite(f))
        r.fail();
    else if (r.ok())
        out = f;
}

void readFiniteVec3(ByteReader& r, NetValue& out, bool withDepth) {
    Vec3 v;
    v.x = r.f32();
    v.y = r.f32();
    // Without depth, z becomes positive zero, exactly the value for which the writer leaves it
    // out.
    v.z = withDepth ? r.f32() : 0.0f;
    if (!finite(v.x) || !finite(v.y) || !finite(v.z))
        r.fail();
    else if (r.ok())
        out = v;
}

// Into the value's own storage where it already holds one: records arrive many times a second.
void assignBytes(NetValue& out, std::span<const uint8_t> s) {
    if (auto* existing = std::get_if<Bytes>(&out))
        existing->assign(s.begin(), s.end());
    else
        out = Bytes(s.begin(), s.end());
}

void assignString(NetValue& out, std::span<const uint8_t> s) {
    // The text is taken as plain bytes with an explicit length: zero bytes are kept, and no
    // encoding is checked.
    const char* chars = reinterpret_cast<const char*>(s.data());
    if (auto* existing = std::get_if<std::string>(&out))
        existing->assign(chars, s.size());
    else
        out = std::string(chars, s.size());
}

}  // namespace

void ByteWriter::u16(uint16_t v) {
    // Lowest byte first whatever the machine's own order: 0x1234 goes out as 34 12.
    m_out.push_back(static_cast<uint8_t>(v));
    m_out.push_back(static_cast<uint8_t>(v >> 8));
}
void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void ByteWriter::f32(float v) {
    // Sends the bit pattern, so the receiver gets exactly the same float, negative zero included.
    u32(std::bit_cast<uint32_t>(v));
}
void ByteWriter::f64(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    u32(static_cast<uint32_t>(bits));
    u32(static_cast<uint32_t>(bits >> 32));
}

void ByteWriter::uvar(uint64_t v) {
    while (v >= 0x80) {
        // Seven bits a byte, lowest group first, the top bit saying that more follow: 300 goes out
        // as AC 02. Setting the top bit loses nothing, since the shift by seven moves that bit of
        // v into the next byte.
        m_out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    m_out.push_back(static_cast<uint8_t>(v));
}

uint64_t ByteReader::uvar() {
    uint64_t v = 0;
    for (int i = 0; i < kMaxVarBytes; ++i) {
        const uint8_t b = u8();
        // A number cut short by the end of the packet gives 0 and a failed reader, not the part
        // read so far.
        if (!m_ok)
            return 0;
        v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            return v;
    }
    m_ok = false;  // longer than any 64-bit number
    return 0;
}

bool ByteReader::take(size_t n) {
    // Compares with what is left instead of adding n to the position, which could overflow for a
    // huge n. The position never passes the end, so the subtraction cannot wrap. A failed take
    // leaves the position where it was.
    if (!m_ok || n > m_in.size() - m_pos) {
        m_ok = false;
        return false;
    }
    return true;
}
uint8_t ByteReader::u8() {
    if (!take(1))
        return 0;
    return m_in[m_pos++];
}
uint16_t ByteReader::u16() {
    if (!take(2))
        return 0;
    const uint16_t v = static_cast<uint16_t>(m_in[m_pos] | (m_in[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}
uint32_t ByteReader::u32() {
    if (!take(4))
        return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(m_in[m_pos + i]) << (8 * i);
    m_pos += 4;
    return v;
}
float ByteReader::f32() {
    return std::bit_cast<float>(u32());
}
double ByteReader::f64() {
    // Two separate statements fix the order of the reads; within a single expression the compiler
    // could call u32() in either order.
    const uint64_t lo = u32();
    const uint64_t hi = u32();
    return std::bit_cast<double>(lo | (hi << 32));
}
std::span<const uint8_t> ByteReader::raw(size_t n) {
    if (!take(n))
        return {};
    // A view into the packet, not a copy: it is good only while the packet's bytes are.
    auto s = m_in.subspan(m_pos, n);
    m_pos += n;
    return s;
}

// The sender's gate. It applies the limits the readers enforce, because a value they refuse would
// cost the receiver the whole packet, not just that value.
bool checkValue(const NetValue& value) {
    if (const float* f = std::get_if<float>(&value))
        return finite(*f);
    if (const Vec3* v = std::get_if<Vec3>(&value))
        return finite(v->x) && finite(v->y) && finite(v->z);
    if (const std::string* s = std::get_if<std::string>(&value))
        return s->size() <= kMaxStringBytes;
    if (const Bytes* b = std::get_if<Bytes>(&value))
        return b->size() <= kMaxBytesArgument;
    if (const NetworkPlayer* p = std::get_if<NetworkPlayer>(&value))
        return p->id >= -1;
    if (const NetworkViewId* id = std::get_if<NetworkViewId>(&value))
        return id->owner.id >= -1;
    // What is left is bool and int32_t, which have no forbidden values.
    return true;
}

void writeValue(ByteWriter& w, const NetValue& value) {
    // The index is the tag, see Tag. After it comes the fixed-width form, with four-byte lengths
    // before strings and byte arrays.
    w.u8(static_cast<uint8_t>(value.index()));
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                w.u8(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, int32_t>) {
                w.i32(v);
            } else if constexpr (std::is_same_v<T, float>) {
                w.f32(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                w.u32(static_cast<uint32_t>(v.size()));
                w.raw({reinterpret_cast<const uint8_t*>(v.data()), v.size()});
            } else if constexpr (std::is_same_v<T, Vec3>) {
                w.f32(v.x);
                w.f32(v.y);
                w.f32(v.z);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                w.u32(static_cast<uint32_t>(v.size()));
                w.raw(v);
            } else if constexpr (std::is_same_v<T, NetworkPlayer>) {
                w.i32(v.id);
            } else if constexpr (std::is_same_v<T, NetworkViewId>) {
                w.i32(v.owner.id);
                w.u32(v.number);
            }
        },
        value);
}

// `out` changes only on success; on a failure it keeps its earlier value.
bool readValue(ByteReader& r, NetValue& out) {
    const uint8_t tag = r.u8();
    if (!r.ok())
        return false;
    switch (tag) {
        case kBool:
            readBool(r, out);
            break;
        case kInt: {
            const int32_t v = r.i32();
            if (r.ok())
                out = v;
            break;
        }
        case kFloat:
            readFiniteFloat(r, out);
            break;
        case kString: {
            const uint32_t n = r.u32();
            // The length is tested against the limit before raw() is asked for the bytes, and
            // raw() then tests it against what the packet still holds.
            if (n > kMaxStringBytes) {
                r.fail();
                break;
            }
            const auto s = r.raw(n);
            if (r.ok())
                assignString(out, s);
            break;
        }
        case kVec3:
            readFiniteVec3(r, out, true);
            break;
        case kBytes: {
            const uint32_t n = r.u32();
            if (n > kMaxBytesArgument) {
                r.fail();
                break;
            }
            const auto s = r.raw(n);
            if (r.ok())
                assignBytes(out, s);
            break;
        }
        case kPlayer: {
            const int32_t id = r.i32();
            if (id < -1)
                r.fail();
            else if (r.ok())
                out = NetworkPlayer{id};
            break;
        }
        case kViewId: {
            NetworkViewId id;
            id.owner.id = r.i32();
            id.number = r.u32();
            if (id.owner.id < -1)
                r.fail();
            else if (r.ok())
                out = id;
            break;
        }
        default:
            // Compact-only tags end here too, so the two forms cannot be mixed.
            r.fail();
    }
    return r.ok();
}

}  // namespace engine::detail

namespace engine::detail {

// Tries the short forms first, each of which returns at once; a value that has none falls through
// to its plain tag and general form. Pass lastInPacket only when nothing follows the value.
void writeCompactValue(ByteWriter& w, const NetValue& value, bool lastInPacket) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                w.u8(v ? kTrue : kFalse);
                return;
            } else if constexpr (std::is_same_v<T, int32_t>) {
                // Tag and value share one byte: -3 folds to 5 and goes out as 0x85.
                if (v >= kSmallIntMin && v <= kSmallIntMax) {
                    w.u8(kSmallInt | zigzag(v));
                    return;
                }
            } else if constexpr (std::is_same_v<T, float>) {
                // 100.0 goes out as the integer 100, while 1.5 falls through to its four raw
                // bytes.
                if (whole(v)) {
                    w.u8(kWholeFloat);
                    w.svar(static_cast<int64_t>(v));
                    return;
                }
            } else if constexpr (std::is_same_v<T, Bytes>) {
                if (lastInPacket) {
                    // The reader takes all remaining bytes as the array, so no length is needed.
                    w.u8(kBytesToEnd);
                    w.raw(v);
                    return;
                }
            } else if constexpr (std::is_same_v<T, Vec3>) {
                // With z at positive zero, (0, 0) needs the tag alone, (3, -2) two integers and
                // (0.5, 2) two raw floats, 9 bytes in all. A z of negative zero is written in
                // full, 13 bytes, to keep its sign.
                if (positiveZero(v.z)) {
                    if (positiveZero(v.x) && positiveZero(v.y)) {
                        w.u8(kZeroVec3);
                    } else if (whole(v.x) && whole(v.y)) {
                        w.u8(kWholePlaneVec3);
                        w.svar(static_cast<int64_t>(v.x));
                        w.svar(static_cast<int64_t>(v.y));
                    } else {
                        w.u8(kPlaneVec3);
                        w.f32(v.x);
                        w.f32(v.y);
                    }
                    return;
                }
            }
            w.u8(static_cast<uint8_t>(value.index()));
            if constexpr (std::is_same_v<T, bool>) {
                w.u8(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, int32_t>) {
                w.svar(v);
            } else if constexpr (std::is_same_v<T, float>) {
                w.f32(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                w.uvar(v.size());
                w.raw({reinterpret_cast<const uint8_t*>(v.data()), v.size()});
            } else if constexpr (std::is_same_v<T, Vec3>) {
                w.f32(v.x);
                w.f32(v.y);
                w.f32(v.z);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                w.uvar(v.size());
                w.raw(v);
            } else if constexpr (std::is_same_v<T, NetworkPlayer>) {
                w.svar(v.id);
            } else if constexpr (std::is_same_v<T, NetworkViewId>) {
                w.svar(v.owner.id);
                w.uvar(packViewNumber(v.number));
            }
        },
        value);
}

// Takes the general form of a value as readily as its short one, so a small int behind the plain
// kInt tag is valid too.
bool readCompactValue(ByteReader& r, NetValue& out) {
    const uint8_t tag = r.u8();
    if (!r.ok())
        return false;
    // A length over its limit fails before any byte is taken.
    auto bytes = [&r](size_t limit) {
        const uint64_t n = r.uvar();
        // Compared as a 64-bit number, before the cast to size_t could cut it.
        if (r.ok() && n > limit)
            r.fail();
        return r.ok() ? r.raw(static_cast<size_t>(n)) : std::span<const uint8_t>{};
    };
    auto int32 = [&r](int64_t v) {
        // The result means something only while the reader is ok, so callers test that before they
        // use it.
        if (v < INT32_MIN || v > INT32_MAX)
            r.fail();
        return static_cast<int32_t>(v);
    };
    auto wholeFloat = [&r]() {
        const int64_t v = r.svar();
        // The same open range as whole(): 2^20 itself is refused. Each integer inside it has an
        // exact float.
        if (v <= -kWholeLimit || v >= kWholeLimit)
            r.fail();
        return r.ok() ? static_cast<float>(v) : 0.0f;
    };
    if (tag >= kSmallInt) {
        const uint32_t z = tag & 0x7Fu;
        // Undoes zigzag(): 0x85 leaves z = 5, and 2 ^ -1 gives -3.
        out = static_cast<int32_t>(z >> 1) ^ -static_cast<int32_t>(z & 1);
        return true;
    }
    switch (tag) {
        case kFalse:
        case kTrue:
            out = (tag == kTrue);
            break;
        case kWholeFloat: {
            const float f = wholeFloat();
            if (r.ok())
                out = f;
            break;
        }
        case kWholePlaneVec3: {
            // Separate statements keep the wire order, x before y.
            const float x = wholeFloat();
            const float y = wholeFloat();
            if (r.ok())
                out = Vec3{x, y, 0.0f};
            break;
        }
        case kZeroVec3:
            out = Vec3{0.0f, 0.0f, 0.0f};
            break;
        case kBytesToEnd: {
            // Nothing remaining is fine and gives an empty array. As this takes the whole rest, a
            // value counted after it finds no tag and fails the packet.
            if (r.remaining() > kMaxBytesArgument) {
                r.fail();
                break;
            }
            assignBytes(out, r.raw(r.remaining()));
            break;
        }
        case kBool:
            readBool(r, out);
            break;
        case kInt: {
            const int32_t v = int32(r.svar());
            if (r.ok())
                out = v;
            break;
        }
        case kFloat:
            readFiniteFloat(r, out);
            break;
        case kString: {
            const auto s = bytes(kMaxStringBytes);
            if (r.ok())
                assignString(out, s);
            break;
        }
        case kVec3:
        case kPlaneVec3:
            // One reader serves both tags; for kPlaneVec3 it reads two floats and sets z to zero.
            readFiniteVec3(r, out, tag == kVec3);
            break;
        case kBytes: {
            const auto s = bytes(kMaxBytesArgument);
            if (r.ok())
                assignBytes(out, s);
            break;
        }
        case kPlayer: {
            const int32_t id = int32(r.svar());
            if (id < -1)
                r.fail();
            else if (r.ok())
                out = NetworkPlayer{id};
            break;
        }
        case kViewId: {
            // Filled in as a local, so a bad owner or number never reaches `out` half done.
            NetworkViewId id;
            id.owner.id = int32(r.svar());
            if (!unpackViewNumber(r.uvar(), id.number) || id.owner.id < -1)
                r.fail();
            if (r.ok())
                out = id;
            break;
        }
        default:
            r.fail();
            break;
    }
    return r.ok();
}

}  // namespace engine::detail
