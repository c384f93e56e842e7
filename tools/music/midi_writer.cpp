/*
 * Turns a song measured in beats into the bytes of a MIDI file. writeMidi emits the header, a
 * track holding just the tempo, then one track per part; it collects events at absolute ticks,
 * which trackBody sorts and rewrites as gaps between events, and chunk puts the id and byte length
 * in front. The finished body has to exist before chunk runs, because its length comes first.
 */
#include "midi_writer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace music {

namespace {

void be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// Seven bits per byte, low group collected first and written last, with the high bit set on all
// bytes but the final one: 480 becomes 0x83 0x60. Zero still yields one byte, and values must fit
// in 28 bits.
void varLen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(v & 0x7Fu);
        v >>= 7;
    } while (v && n < 4);
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(bytes[i] | (i ? 0x80u : 0u)));
}

uint32_t ticks(double beats) {
    return static_cast<uint32_t>(std::lround(std::max(0.0, beats) * kTicksPerBeat));
}

struct Event {
    uint32_t tick;
    int order;  // note-offs before note-ons at the same tick
    std::vector<uint8_t> bytes;
};

void chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    be32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<uint8_t> trackBody(std::vector<Event> events, uint32_t endTick) {
    // Order puts a note's end before a new start on the same tick, so a repeated key is not cut
    // off at once. Stability keeps the name, volume, pan and program events as they were added.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });
    std::vector<uint8_t> body;
    uint32_t at = 0;
    for (const Event& e : events) {
        varLen(body, e.tick - at);
        at = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    varLen(body, endTick > at ? endTick - at : 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    return body;
}

std::vector<uint8_t> nameEvent(const std::string& name) {
    std::vector<uint8_t> b = {0xFF, 0x03};
    varLen(b, static_cast<uint32_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

}  // namespace

std::vector<uint8_t> writeMidi(const Song& song) {
    const uint32_t endTick = ticks(song.lengthBeats);
    std::vector<uint8_t> out;
    std::vector<uint8_t> header;
    header.insert(header.end(), {0x00, 0x01});  // format 1
    const auto trackCount = static_cast<uint16_t>(song.tracks.size() + 1);
    header.push_back(static_cast<uint8_t>(trackCount >> 8));
    header.push_back(static_cast<uint8_t>(trackCount));
    header.push_back(static_cast<uint8_t>(kTicksPerBeat >> 8));
    header.push_back(static_cast<uint8_t>(kTicksPerBeat));
    chunk(out, "MThd", header);

    // Microseconds per beat in three bytes: 132 bpm gives 454545, written as 06 EF 91.
    const uint32_t tempo = static_cast<uint32_t>(60000000 / std::max(1, song.beatsPerMinute));
    chunk(out, "MTrk",
          trackBody({{0,
                      0,
                      {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
                       static_cast<uint8_t>(tempo)}}},
                    endTick));

    for (const Track& t : song.tracks) {
        const auto ch = static_cast<uint8_t>(t.channel & 0x0F);
        std::vector<Event> events;
        events.push_back({0, 0, nameEvent(t.name)});
        events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(t.volume & 0x7F)}});
        events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(t.pan & 0x7F)}});
        if (ch != 9)
            events.push_back(
                {0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(t.program & 0x7F)}});
        for (const Note& n : t.notes) {
            const uint32_t on = ticks(n.beat);
            // Notes are cut at the song's end, and one that starts there or rounds to no ticks is
            // dropped.
            const uint32_t off = std::min(endTick, ticks(n.beat + n.length));
            if (off <= on)
                continue;
            const auto key = static_cast<uint8_t>(std::clamp(n.key, 0, 127));
            // Velocity stays at 1 or more because a note-on with velocity 0 means note-off in
            // MIDI.
            events.push_back({on,
                              1,
                              {static_cast<uint8_t>(0x90 | ch), key,
                               static_cast<uint8_t>(std::clamp(n.velocity, 1, 127))}});
            events.push_back({off, 0, {static_cast<uint8_t>(0x80 | ch), key, 0}});
        }
        chunk(out, "MTrk", trackBody(std::move(events), endTick));
    }
    return out;
}

}  // namespace music
