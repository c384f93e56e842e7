#pragma once
// Byte-level encoding shared by every packet: little-endian integers, IEEE floats, and the
// typed values of remote calls and state records. The reader never reads past its end and
// never trusts a length; a failed read leaves it failed, so decoders check once at the end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/net/net_types.h"

namespace engine::detail {

class ByteWriter {
public:
    explicit ByteWriter(Bytes& out) : m_out(out) {}
    void u8(uint8_t v) { m_out.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v);
    void f64(double v);
    // Variable length: 7 bits a byte, small numbers in one byte; signed ones zigzag first.
    void uvar(uint64_t v);
    void svar(int64_t v) { uvar((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void raw(std::span<const uint8_t> bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }
    size_t size() const { return m_out.size(); }

private:
    Bytes& m_out;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> in) : m_in(in) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_in.size(); }
    size_t remaining() const { return m_in.size() - m_pos; }
    size_t position() const { return m_pos; }
    void fail() { m_ok = false; }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32();
    double f64();
    // Fails on a number longer than ten bytes or past the end.
    uint64_t uvar();
    int64_t svar() {
        const uint64_t z = uvar();
        return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
    }
    // A view of the next n bytes, or an empty view (and failure) when fewer remain.
    std::span<const uint8_t> raw(size_t n);

private:
    bool take(size_t n);
    std::span<const uint8_t> m_in;
    size_t m_pos = 0;
    bool m_ok = true;
};

// A value that the receiver would refuse is refused by the sender too: checkValue is false for
// non-finite floats, strings over kMaxStringBytes and byte arrays over kMaxBytesArgument.
bool checkValue(const NetValue& value);
void writeValue(ByteWriter& w, const NetValue& value);
// Reads into out (reusing its storage where it can); out keeps its old value on failure. False, with the
// reader failed, for an unknown tag, a length over its limit, a truncated value, a non-finite float, a
// boolean other than 0 or 1, or a player below -1.
bool readValue(ByteReader& r, NetValue& out);

// A view number as it travels: the scene bit moved to the lowest bit, so that scene views
// (the match controller's calls) take one byte like the first views of a device.
inline uint64_t packViewNumber(uint32_t n) {
    return (static_cast<uint64_t>(n & 0x7FFFFFFFu) << 1) | (n >> 31);
}
// False for a number no view has.
inline bool unpackViewNumber(uint64_t v, uint32_t& n) {
    if (v > 0xFFFFFFFFu)
        return false;
    n = static_cast<uint32_t>(v >> 1) | (static_cast<uint32_t>(v & 1) << 31);
    return true;
}

// The compact form of values in calls and state records, sent many times a second: integers,
// lengths and identifiers as variable-length numbers, small integers and booleans in the tag
// byte, whole floats as integers, a vector in the playfield's plane (depth 0) as two floats or
// two integers. Every form gives back the exact bits (negative zero stays negative), so a place
// in a call is the same place on every device. Read back with the same checks as readValue.
// The last value of a packet may be a byte array that runs to the packet's end, without its length.
void writeCompactValue(ByteWriter& w, const NetValue& value, bool lastInPacket = false);
bool readCompactValue(ByteReader& r, NetValue& out);

}  // namespace engine::detail
