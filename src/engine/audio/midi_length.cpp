/*
 * Works out how long a MIDI file plays without playing it. Each track is walked event by event to
 * find the latest tick and to gather tempo changes from all tracks into one map ordered by tick.
 * The ticks are then turned into seconds, one tempo span after another. Errors travel as text: an
 * empty string from readTrack() means success, and readMidiLength() returns 0 seconds with the
 * message otherwise.
 */
#include "engine/audio/midi_length.h"

#include <algorithm>
#include <map>
#include <vector>

namespace engine {

namespace {

// Reads big-endian fields and variable-length numbers without ever leaving the buffer.
class Reader {
public:
    // begin and end are offsets into the whole buffer, and begin must not exceed end, or the
    // subtraction in skip() would wrap.
    Reader(std::span<const uint8_t> b, size_t begin, size_t end) : m_b(b), m_pos(begin), m_end(end) {}
    bool atEnd() const { return m_pos >= m_end; }
    size_t pos() const { return m_pos; }
    bool byte(uint8_t& out) {
        if (m_pos >= m_end)
            return false;
        out = m_b[m_pos++];
        return true;
    }
    bool be(int bytes, uint32_t& out) {
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            uint8_t c;
            if (!byte(c))
                return false;
            out = (out << 8) | c;
        }
        return true;
    }
    // Seven bits per byte, high bit set on all but the last: 0x81 0x48 is 1 * 128 + 72 = 200.
    bool varLen(uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t c;
            if (!byte(c))
                return false;
            out = (out << 7) | (c & 0x7Fu);
            if ((c & 0x80u) == 0)
                return true;
        }
        return false;  // longer than the format allows
    }
    bool skip(uint32_t n) {
        // Compared with what is left rather than by adding to m_pos, so a huge n cannot overflow.
        if (n > m_end - m_pos)
            return false;
        m_pos += n;
        return true;
    }

private:
    std::span<const uint8_t> m_b;
    size_t m_pos;
    size_t m_end;
};

// Data bytes that follow a channel status byte.
int channelDataBytes(uint8_t status) {
    // The low four bits are the channel and play no part in the size.
    const uint8_t kind = status & 0xF0u;
    return (kind == 0xC0u || kind == 0xD0u) ? 1 : 2;
}

// Walks one track: its last tick, and its tempo changes into tempos (tick -> microseconds per
// quarter note).
std::string readTrack(Reader r, uint64_t& lastTick, std::multimap<uint64_t, uint32_t>& tempos) {
    // Delta times add up here in 64 bits, so a long run of large deltas does not wrap a 32-bit
    // count.
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!r.atEnd()) {
        uint32_t delta;
        if (!r.varLen(delta))
            return "a delta time runs past its track";
        tick += delta;
        uint8_t status;
        if (!r.byte(status))
            return "an event is cut short";
        if (status == 0xFFu) {
            uint8_t type;
            uint32_t len;
            if (!r.byte(type) || !r.varLen(len))
                return "a meta event is cut short";
            // A tempo event of another length falls through to skip() and is ignored.
            if (type == 0x51u && len == 3) {
                uint32_t tempo;
                r.be(3, tempo);
                if (tempo == 0)
                    return "a tempo of zero";
                tempos.emplace(tick, tempo);
            } else if (!r.skip(len)) {
                return "a meta event runs past its track";
            }
            // Checked after the tick was advanced, so silence before the end marker counts towards
            // the length. Bytes after the marker are not read.
            if (type == 0x2Fu)
                break;  // end of track
            // Meta and system exclusive events cancel running status; a data byte straight after
            // one is an error.
            running = 0;
        } else if (status == 0xF0u || status == 0xF7u) {
            uint32_t len;
            if (!r.varLen(len) || !r.skip(len))
                return "a system exclusive event runs past its track";
            running = 0;
        } else {
            int data = 0;
            // A set high bit marks a new status. Otherwise the last one is reused: after 90 3C 40,
            // an event 3E 40 has 3E read as status, leaving one byte to skip.
            if (status & 0x80u) {
                running = status;
                data = channelDataBytes(status);
            } else {
                if (!running)
                    return "a data byte without a status";
                data = channelDataBytes(running) - 1;  // the first data byte was read as status
            }
            if (!r.skip(static_cast<uint32_t>(data)))
                return "a channel event is cut short";
        }
    }
    // Tracks run side by side, so the longest one sets the length.
    lastTick = std::max(lastTick, tick);
    return {};
}

}  // namespace

MidiLength readMidiLength(std::span<const uint8_t> bytes) {
    MidiLength out;
    Reader head(bytes, 0, bytes.size());
    uint32_t magic, headerLength, format, tracks, division;
    if (!head.be(4, magic) || magic != 0x4D546864u)  // "MThd"
        return {0.0, "not a MIDI file"};
    // The length is tested before the subtraction, which would wrap below 6. Header bytes beyond
    // the three known fields are skipped.
    if (!head.be(4, headerLength) || headerLength < 6 || !head.be(2, format) || !head.be(2, tracks) ||
        !head.be(2, division) || !head.skip(headerLength - 6))
        return {0.0, "the MIDI header is cut short"};
    if (format > 1)
        return {0.0, "MIDI format " + std::to_string(format) + " is not supported"};
    // With the top bit clear, division is the number of ticks per quarter note; it is a divisor
    // below, so zero is refused here.
    if (division & 0x8000u || division == 0)
        return {0.0, "SMPTE time division is not supported"};

    uint64_t lastTick = 0;
    std::multimap<uint64_t, uint32_t> tempos;
    size_t pos = head.pos();
    for (uint32_t t = 0; t < tracks; ++t) {
        Reader chunk(bytes, pos, bytes.size());
        uint32_t id, length;
        if (!chunk.be(4, id) || !chunk.be(4, length))
            return {0.0, "track " + std::to_string(t) + " is missing"};
        const size_t begin = chunk.pos();
        if (length > bytes.size() - begin)
            return {0.0, "track " + std::to_string(t) + " runs past the file"};
        // The next chunk starts where this one's stated length ends, however much of it
        // readTrack() consumed.
        pos = begin + length;
        if (id != 0x4D54726Bu)  // "MTrk"; other chunks are skipped as the format asks
            continue;
        const std::string e = readTrack(Reader(bytes, begin, pos), lastTick, tempos);
        if (!e.empty())
            return {0.0, "track " + std::to_string(t) + ": " + e};
    }

    // Ticks to seconds, tempo span by tempo span (120 beats a minute until the first change).
    double seconds = 0.0;
    uint64_t at = 0;
    // Microseconds per quarter note, the unit of the tempo events.
    uint32_t tempo = 500000;
    // With division 480, a change to 250000 at tick 960 and a last tick of 1920, the loop adds 960
    // * 500000 / 4.8e8 = 1 s and the line after it 0.5 s, 1.5 s in all. Changes at the same tick
    // span no time, and the last one inserted stays in force.
    for (const auto& [tick, next] : tempos) {
        // A tempo change at or after the last tick has nothing left to time, and going on would
        // make the final span negative.
        if (tick >= lastTick)
            break;
        seconds += static_cast<double>(tick - at) * tempo / (1e6 * division);
        at = tick;
        tempo = next;
    }
    seconds += static_cast<double>(lastTick - at) * tempo / (1e6 * division);
    out.seconds = seconds;
    return out;
}

}  // namespace engine
