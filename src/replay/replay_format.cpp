/*
 * Turns a match into the bytes of a replay file and back. Encode writes the body field by field,
 * then wraps it in a header with versions and length and a trailing checksum; Decode checks that
 * wrapping first and then reads the body in the same order. Steps and poses are stored as
 * differences, so the writing and reading halves must update and reset their histories at the same
 * points, and a change to one half needs its twin in the other. The first failed check ends
 * decoding with a reason. WriteFile and ReadFile connect this to the disk.
 */
#include "replay/replay_format.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/net/detail/protocol.h"
#include "engine/net/detail/wire.h"

namespace replay {

namespace {

using engine::detail::ByteReader;
using engine::detail::ByteWriter;

constexpr std::array<uint8_t, 4> kMagic{'C', 'W', 'R', 'P'};

// Works out the checksum step for each of the 256 byte values beforehand, low bit first, so that
// Crc32 needs one lookup per byte instead of eight shifts.
std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// ------------------------------------------------------------------ writing

void text(ByteWriter& w, const std::string& s) {
    // The length is in bytes and goes first, so the text needs no terminator and may hold zero
    // bytes. Limits on it are applied when reading, not here.
    w.uvar(s.size());
    w.raw({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}

void bytes(ByteWriter& w, const std::vector<uint8_t>& b) {
    w.uvar(b.size());
    w.raw(b);
}

// Takes at least 6 bytes: three text lengths, two numbers and a flag. readLevel counts on that
// minimum when it judges the number of pilots, so it has to follow if a field is removed here.
void writePilot(ByteWriter& w, const Pilot& p) {
    text(w, p.name);
    text(w, p.countryCode);
    text(w, p.iD);
    w.svar(p.localIndex);
    w.svar(p.color);
    w.u8(p.inRoster ? 1 : 0);
}

// Writes only the fields the kind uses; the others come back as defaults. A new kind needs a case
// here and in readEvent, and a higher EVENT_KIND_LAST, or the reader refuses it.
void writeEvent(ByteWriter& w, const Event& e) {
    w.u8(static_cast<uint8_t>(e.kind));
    switch (e.kind) {
        case EventKind::Explosion:
            text(w, e.text);
            w.svar(e.index);
            // Exact bits: the cut must be the one the match made.
            w.f32(e.x);
            w.f32(e.y);
            w.f32(e.radius);
            w.u8(e.destroyLand ? 1 : 0);
            w.svar(e.bulletType);
            break;
        case EventKind::Kill:
            text(w, e.text);
            w.svar(e.index);
            text(w, e.other);
            w.svar(e.otherIndex);
            break;
        case EventKind::TerrainPieces:
            bytes(w, e.bytes);
            w.svar(e.index);
            w.svar(e.otherIndex);
            break;
        case EventKind::LevelEnded:
        case EventKind::LevelLeft:
            w.u8(e.goToNextLevel ? 1 : 0);
            break;
    }
}

// Poses as differences from the same pilot's last pose in this level (or from zero).
struct PoseHistory {
    std::vector<ShipPose> last;
    // A pilot not met before gets a zero pose, so the first difference is the full position. The
    // reference is good only until the next call, which may move the vector.
    ShipPose& of(uint8_t pilot) {
        if (last.size() <= pilot)
            last.resize(static_cast<size_t>(pilot) + 1);
        return last[pilot];
    }
};

// Level objects' poses as differences from the same object's last one.
using ObjectHistory = std::vector<ObjectChange>;

void writeObjects(ByteWriter& w, const std::vector<ObjectChange>& changes, ObjectHistory& history) {
    w.uvar(changes.size());
    for (const ObjectChange& c : changes) {
        if (history.size() <= c.object)
            history.resize(static_cast<size_t>(c.object) + 1);
        ObjectChange& before = history[c.object];
        w.uvar(c.object);
        w.u8(static_cast<uint8_t>(c.kind));
        // An object that goes is just number and kind. Its old pose stays in the history,
        // harmlessly, since it must appear again before it can move.
        if (c.kind == ObjectChange::Kind::Goes)
            continue;
        if (c.kind == ObjectChange::Kind::Appears) {
            w.u8(c.type);
            w.f32(c.scale);
            // A number that comes back starts from zero again; readObjects does the same, and the
            // positions would drift apart if only one side did.
            before = ObjectChange{};
        }
        w.svar(static_cast<int64_t>(c.x) - before.x);
        w.svar(static_cast<int64_t>(c.y) - before.y);
        // The difference wraps to 16 bits and is then taken as signed, so a turn goes the short
        // way: from 65530 to 10 is stored as 16, not -65520.
        w.svar(static_cast<int16_t>(static_cast<uint16_t>(c.rotation - before.rotation)));
        // Type and scale are not written for a move; the reader carries them over from the
        // appearance.
        before = c;
    }
}

void writeFrame(ByteWriter& w, const Frame& f, PoseHistory& history) {
    w.uvar(f.ships.size());
    for (const ShipPose& s : f.ships) {
        ShipPose& before = history.of(s.pilot);
        w.u8(s.pilot);
        w.u8(s.type);
        // Widened to 64 bits first, as the difference of two 32-bit positions may not fit in 32.
        w.svar(static_cast<int64_t>(s.x) - before.x);
        w.svar(static_cast<int64_t>(s.y) - before.y);
        w.svar(static_cast<int16_t>(static_cast<uint16_t>(s.rotation - before.rotation)));
        w.u8(s.flags);
        // The history runs across the frames of a level: x = 1600 followed by x = 1616 is stored
        // as 1600, then 16.
        before = s;
    }
    // Shots live briefly: each is a difference from the one before it in the frame.
    w.uvar(f.shots.size());
    // Starts from zero in each frame, so the first shot is stored in full and no shot depends on
    // an earlier frame.
    int32_t x = 0, y = 0;
    for (const ShotPose& s : f.shots) {
        w.u8(s.type);
        w.svar(static_cast<int64_t>(s.x) - x);
        w.svar(static_cast<int64_t>(s.y) - y);
        w.u8(s.heading);
        x = s.x;
        y = s.y;
    }
}

void writeLevel(ByteWriter& w, const Level& l) {
    w.svar(l.slot);
    w.svar(l.levelId);
    text(w, l.levelName);
    text(w, l.levelString);
    w.uvar(l.roster.size());
    for (const Pilot& p : l.roster)
        writePilot(w, p);
    w.uvar(l.steps);
    w.uvar(l.events.size());
    uint32_t step = 0;
    for (const Event& e : l.events) {
        // Steps 100, 130, 130 are stored as 100, 30, 0. Events must be in step order and not lie
        // beyond l.steps: an earlier step would wrap to a huge difference, which readLevel
        // refuses.
        w.uvar(e.step - step);
        step = e.step;
        writeEvent(w, e);
    }
    w.uvar(l.frames.size());
    // Frames count their steps from the level's start again, independently of the events.
    step = 0;
    // Both histories live for one level, so its first poses do not depend on the level before.
    PoseHistory history;
    ObjectHistory objects;
    for (const Frame& f : l.frames) {
        w.uvar(f.step - step);
        step = f.step;
        writeFrame(w, f, history);
        writeObjects(w, f.objects, objects);
    }
}

// ------------------------------------------------------------------ reading

class BodyReader {
public:
    // Puts range checks around the byte reader. Each checked read returns true with a usable
    // value, or records a reason and returns false, so reads can be chained with && and stop at
    // the first bad one. Reads made directly on r are not checked; their caller has to test
    // r.ok().
    explicit BodyReader(std::span<const uint8_t> in) : r(in) {}

    bool fail(std::string reason) {
        // The first reason is the cause; later ones would only be its consequences. The false
        // return lets callers write "return b.fail(...)".
        if (why.empty())
            why = std::move(reason);
        r.fail();
        return false;
    }
    bool ok() const { return r.ok() && why.empty(); }

    bool text(std::string& out, size_t limit, const char* what) {
        const uint64_t n = r.uvar();
        if (!r.ok())
            return fail(std::string("cut inside ") + what);
        // Tested against the bytes left before anything is copied, so a damaged length cannot ask
        // for a huge allocation.
        if (n > limit || n > r.remaining())
            return fail(std::string(what) + " too long");
        const auto span = r.raw(static_cast<size_t>(n));
        out.assign(reinterpret_cast<const char*>(span.data()), span.size());
        return true;
    }
    bool bytes(std::vector<uint8_t>& out, size_t limit, const char* what) {
        const uint64_t n = r.uvar();
        if (!r.ok())
            return fail(std::string("cut inside ") + what);
        if (n > limit || n > r.remaining())
            return fail(std::string(what) + " too long");
        const auto span = r.raw(static_cast<size_t>(n));
        out.assign(span.begin(), span.end());
        return true;
    }
    // A count of things of at least minBytes each: never more than the bytes left could hold.
    bool count(size_t& out, size_t limit, size_t minBytes, const char* what) {
        const uint64_t n = r.uvar();
        if (!r.ok())
            return fail(std::string("cut inside ") + what);
        // With 12 bytes left and 6 per item, a count of 3 is refused before the caller resizes to
        // it. Dividing instead of multiplying n keeps a huge count from overflowing.
        if (n > limit || n > r.remaining() / minBytes)
            return fail(std::string("too many ") + what);
        out = static_cast<size_t>(n);
        return true;
    }
    bool i32(int32_t& out, const char* what) {
        const int64_t v = r.svar();
        if (!r.ok() || v < INT32_MIN || v > INT32_MAX)
            return fail(std::string("bad ") + what);
        out = static_cast<int32_t>(v);
        return true;
    }
    bool u32(uint32_t& out, const char* what) {
        const uint64_t v = r.uvar();
        if (!r.ok() || v > UINT32_MAX)
            return fail(std::string("bad ") + what);
        out = static_cast<uint32_t>(v);
        return true;
    }
    bool flag(bool& out, const char* what) {
        const uint8_t v = r.u8();
        // A byte other than 0 or 1 shows that the data is damaged or the reading has lost its
        // place.
        if (!r.ok() || v > 1)
            return fail(std::string("bad ") + what);
        out = v == 1;
        return true;
    }
    bool finite(float& out, const char* what) {
        out = r.f32();
        // NaN has to stop here: it compares false with everything, so it would slip through range
        // checks such as those in readEvent.
        if (!r.ok() || !std::isfinite(out))
            return fail(std::string("bad ") + what);
        return true;
    }
    bool coordinate(int32_t& out, int64_t base, const char* what) {
        // The difference is checked before it is added: a huge one must not overflow.
        const int64_t d = r.svar();
        // Two positions in range are at most twice the limit apart, from -2^27 to 2^27, so a
        // larger difference cannot be genuine. The limit itself is 8388608 units, as positions are
        // in sixteenths.
        if (!r.ok() || d < -2 * int64_t{POSITION_LIMIT} || d > 2 * int64_t{POSITION_LIMIT})
            return fail(std::string("bad ") + what);
        const int64_t v = base + d;
        if (v < -POSITION_LIMIT || v > POSITION_LIMIT)
            return fail(std::string("bad ") + what);
        out = static_cast<int32_t>(v);
        return true;
    }

    ByteReader r;
    std::string why;
};

bool readPilot(BodyReader& b, Pilot& p) {
    return b.text(p.name, MAX_TEXT_BYTES, "pilot name") &&
           b.text(p.countryCode, MAX_TEXT_BYTES, "country code") &&
           b.text(p.iD, MAX_TEXT_BYTES, "pilot device") && b.i32(p.localIndex, "pilot index") &&
           b.i32(p.color, "pilot colour") && b.flag(p.inRoster, "pilot");
}

bool readEvent(BodyReader& b, Event& e) {
    const uint8_t kind = b.r.u8();
    // Checked before the cast, so that the switch sees only kinds that EventKind declares.
    if (!b.r.ok() || kind == 0 || kind > EVENT_KIND_LAST)
        return b.fail("unknown event");
    e.kind = static_cast<EventKind>(kind);
    switch (e.kind) {
        case EventKind::Explosion:
            if (!(b.text(e.text, MAX_TEXT_BYTES, "explosion owner") && b.i32(e.index, "explosion owner") &&
                  b.finite(e.x, "explosion place") && b.finite(e.y, "explosion place") &&
                  b.finite(e.radius, "explosion radius") && b.flag(e.destroyLand, "explosion") &&
                  b.i32(e.bulletType, "explosion cause")))
                return false;
            // Within the playfield's range and of a size explosions have: the terrain cut makes
            // integer outlines of it.
            if (std::fabs(e.x) > MAX_PLACE || std::fabs(e.y) > MAX_PLACE || e.radius < 0.0f ||
                e.radius > MAX_EXPLOSION_RADIUS)
                return b.fail("an explosion out of range");
            return true;
        case EventKind::Kill:
            return b.text(e.text, MAX_TEXT_BYTES, "kill") && b.i32(e.index, "kill") &&
                   b.text(e.other, MAX_TEXT_BYTES, "kill") && b.i32(e.otherIndex, "kill");
        case EventKind::TerrainPieces:
            return b.bytes(e.bytes, MAX_SNAPSHOT_BYTES, "land pieces") && b.i32(e.index, "land pieces") &&
                   b.i32(e.otherIndex, "land pieces");
        case EventKind::LevelEnded:
        case EventKind::LevelLeft:
            return b.flag(e.goToNextLevel, "level end");
    }
    return b.fail("unknown event");
}

bool readFrame(BodyReader& b, Frame& f, std::vector<ShipPose>& last, size_t pilots) {
    size_t ships = 0;
    // A ship takes at least 6 bytes: pilot, type, x, y, rotation and flags, one each at the
    // smallest.
    if (!b.count(ships, MAX_PILOTS, 6, "ships in a frame"))
        return false;
    f.ships.resize(ships);
    for (ShipPose& s : f.ships) {
        s.pilot = b.r.u8();
        s.type = b.r.u8();
        // Has to come before last[s.pilot]: the vector holds one pose per roster entry and, unlike
        // the writer's history, does not grow.
        if (!b.r.ok() || s.pilot >= pilots)
            return b.fail("a ship of no pilot");
        ShipPose& before = last[s.pilot];
        if (!b.coordinate(s.x, before.x, "ship position") || !b.coordinate(s.y, before.y, "ship position"))
            return false;
        const int64_t turn = b.r.svar();
        if (!b.r.ok() || turn < INT16_MIN || turn > INT16_MAX)
            return b.fail("bad ship rotation");
        // The sum wraps at 16 bits and so undoes the writer's difference: 65530 + 16 gives 10.
        s.rotation = static_cast<uint16_t>(before.rotation + static_cast<uint16_t>(turn));
        s.flags = b.r.u8();
        before = s;
    }
    size_t shots = 0;
    if (!b.count(shots, MAX_SHOTS_PER_FRAME, 4, "shots in a frame"))
        return false;
    f.shots.resize(shots);
    int32_t x = 0, y = 0;
    for (ShotPose& s : f.shots) {
        s.type = b.r.u8();
        if (!b.coordinate(s.x, x, "shot position") || !b.coordinate(s.y, y, "shot position"))
            return false;
        s.heading = b.r.u8();
        x = s.x;
        y = s.y;
    }
    // The flags and heading bytes are read without a test of their own; a frame cut at one of them
    // is caught here at the latest.
    return b.ok() || b.fail("cut inside a frame");
}

// What the reader knows of each level object so far: its last pose, and whether it is there.
struct ObjectState {
    ObjectChange last;
    bool present = false;
};

bool readObjects(BodyReader& b, std::vector<ObjectChange>& changes, std::vector<ObjectState>& known) {
    size_t count = 0;
    // The smallest change is an object going, with one byte for its number and one for its kind.
    if (!b.count(count, MAX_OBJECTS, 2, "level objects in a frame"))
        return false;
    changes.resize(count);
    for (ObjectChange& c : changes) {
        const uint64_t object = b.r.uvar();
        const uint8_t kind = b.r.u8();
        // The number is tested before it sizes known, which therefore never grows beyond
        // MAX_OBJECTS entries.
        if (!b.r.ok() || object >= MAX_OBJECTS || kind > static_cast<uint8_t>(ObjectChange::Kind::Goes))
            return b.fail("bad level object");
        c.object = static_cast<uint16_t>(object);
        c.kind = static_cast<ObjectChange::Kind>(kind);
        if (known.size() <= c.object)
            known.resize(static_cast<size_t>(c.object) + 1);
        // The test below compares two yes/no answers, and equal ones are the bad cases: appearing
        // while present (true, true), or moving or going while absent (false, false).
        ObjectState& state = known[c.object];
        // An object comes when it is not there, and moves or goes only while it is.
        if ((c.kind == ObjectChange::Kind::Appears) == state.present)
            return b.fail("a level object that is not there");
        if (c.kind == ObjectChange::Kind::Goes) {
            state.present = false;
            continue;
        }
        ObjectChange before = state.last;
        if (c.kind == ObjectChange::Kind::Appears) {
            c.type = b.r.u8();
            c.scale = b.r.f32();
            if (!b.r.ok() || !std::isfinite(c.scale) || c.scale <= 0.0f || c.scale > MAX_OBJECT_SCALE)
                return b.fail("bad level object");
            before = ObjectChange{};
        } else {
            // A move is completed from the last pose, so whoever plays a frame back finds type and
            // scale in it without looking up the appearance.
            c.type = before.type;
            c.scale = before.scale;
        }
        if (!b.coordinate(c.x, before.x, "level object position") ||
            !b.coordinate(c.y, before.y, "level object position"))
            return false;
        const int64_t turn = b.r.svar();
        if (!b.r.ok() || turn < INT16_MIN || turn > INT16_MAX)
            return b.fail("bad level object rotation");
        c.rotation = static_cast<uint16_t>(before.rotation + static_cast<uint16_t>(turn));
        // Kept as the base for the next move, as the writer keeps it, so this must happen only
        // after the whole pose has been read.
        state.last = c;
        state.present = true;
    }
    return true;
}

bool readLevel(BodyReader& b, Level& l) {
    size_t pilots = 0;
    // i32 has already recorded its own reason if it failed, and fail() keeps that one; "bad level
    // slot" is then reported only for a number outside the range.
    if (!b.i32(l.slot, "level slot") || l.slot < 0 || l.slot >= static_cast<int32_t>(MAX_LEVELS))
        return b.fail("bad level slot");
    if (!b.i32(l.levelId, "level") || !b.text(l.levelName, MAX_TEXT_BYTES, "level name") ||
        !b.text(l.levelString, MAX_LEVEL_BYTES, "level string") || !b.count(pilots, MAX_PILOTS, 6, "pilots"))
        return false;
    l.roster.resize(pilots);
    for (Pilot& p : l.roster)
        if (!readPilot(b, p))
            return false;
    size_t events = 0;
    // The number of events has no fixed limit; the bytes left bound it, at two or more for each
    // event (its step and its kind).
    if (!b.u32(l.steps, "level length") || !b.count(events, SIZE_MAX, 2, "events"))
        return false;
    l.events.resize(events);
    uint64_t step = 0;
    for (Event& e : l.events) {
        // The difference is checked before it is added: a huge one must not wrap round.
        const uint64_t later = b.r.uvar();
        // step never passes l.steps, so the subtraction cannot go below zero: in a level of 500
        // steps, after step 480, a difference of up to 20 is accepted. It also means the sum fits
        // the 32-bit field below.
        if (!b.r.ok() || later > l.steps - step)
            return b.fail("an event after the level's end");
        step += later;
        e.step = static_cast<uint32_t>(step);
        if (!readEvent(b, e))
            return false;
    }
    size_t frames = 0;
    if (!b.count(frames, SIZE_MAX, 3, "frames"))
        return false;
    l.frames.resize(frames);
    step = 0;
    // One zero pose per pilot, to match the fresh history writeLevel starts with. It is shared by
    // the frames of this level, since each builds on those before.
    std::vector<ShipPose> last(pilots);
    std::vector<ObjectState> objects;
    for (Frame& f : l.frames) {
        // The difference is checked before it is added: a huge one must not wrap round.
        const uint64_t later = b.r.uvar();
        if (!b.r.ok() || later > l.steps - step)
            return b.fail("a frame after the level's end");
        step += later;
        f.step = static_cast<uint32_t>(step);
        if (!readFrame(b, f, last, pilots) || !readObjects(b, f.objects, objects))
            return false;
    }
    return true;
}

// Low byte first, whatever the machine's own order. The caller makes sure that the bytes exist;
// the span is not checked here, nor in u32At.
uint16_t u16At(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t u32At(std::span<const uint8_t> b, size_t at) {
    // Each byte is widened to unsigned before its shift, as a byte of 128 or more shifted by 24
    // would not fit a signed int.
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
    static const std::array<uint32_t, 256> table = makeCrcTable();
    // Starting from all ones makes leading zero bytes count; from 0 they would leave the sum
    // unchanged. The final xor turns it over again, so empty input gives 0.
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes)
        c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> Encode(const Match& m) {
    // The body is built on its own first, because the header in front of it holds its length and
    // the checksum is taken over it alone.
    std::vector<uint8_t> body;
    ByteWriter w(body);
    w.u8(static_cast<uint8_t>(m.recordedBy));
    w.uvar(m.seed);
    text(w, m.matchName);
    w.svar(m.timeLimitM);
    w.svar(m.scoreTarget);
    w.uvar(m.levels.size());
    for (const Level& l : m.levels)
        writeLevel(w, l);
    w.u8(m.matchEnded ? 1 : 0);

    std::vector<uint8_t> file;
    file.reserve(HEADER_BYTES + body.size() + TRAILER_BYTES);
    ByteWriter f(file);
    // Decode finds the header fields by fixed offsets: magic at 0, format at 4, protocol at 6,
    // body length at 8, and the body after these 12 bytes.
    f.raw(kMagic);
    f.u16(FORMAT_VERSION);
    f.u16(engine::detail::kProtocolVersion);
    // The length field has 32 bits, so the body must stay below 4 GiB.
    f.u32(static_cast<uint32_t>(body.size()));
    f.raw(body);
    f.u32(Crc32(body));
    return file;
}

// Fills a local match and hands it over only at the very end, so the caller's match is unchanged
// after a failure and why holds the reason.
bool Decode(std::span<const uint8_t> file, Match& match, std::string& why) {
    if (file.size() < 4 || !std::equal(kMagic.begin(), kMagic.end(), file.begin())) {
        why = "not a Cavewing replay";
        return false;
    }
    if (file.size() < HEADER_BYTES) {
        why = "the replay is cut short (no whole header)";
        return false;
    }
    const uint16_t format = u16At(file, 4);
    const uint16_t protocol = u16At(file, 6);
    // Versions are judged before length and checksum, so that a newer file is reported as newer
    // and not as damaged. That works only while the place of the version fields stays the same.
    if (format > FORMAT_VERSION) {
        why = "the replay was made by a newer Cavewing (replay format " + std::to_string(format) +
              "; this game reads up to " + std::to_string(FORMAT_VERSION) + ")";
        return false;
    }
    if (protocol > engine::detail::kProtocolVersion) {
        why = "the replay was made by a newer Cavewing (network protocol " + std::to_string(protocol) +
              "; this game speaks " + std::to_string(engine::detail::kProtocolVersion) + ")";
        return false;
    }
    // Formats from 1 up to FORMAT_VERSION all go on to the same reading code, so a change of
    // layout needs a branch there as well as a higher number.
    if (format == 0) {
        why = "the replay is damaged (format 0)";
        return false;
    }
    // Kept in 64 bits, so that adding the trailer to a length near the 32-bit maximum cannot wrap
    // and pass the test.
    const uint64_t length = u32At(file, 8);
    const uint64_t have = file.size() - HEADER_BYTES;
    if (have < length + TRAILER_BYTES) {
        why = "the replay is cut short (" + std::to_string(file.size()) + " of " +
              std::to_string(length + HEADER_BYTES + TRAILER_BYTES) + " bytes)";
        return false;
    }
    // Together with the test above, this makes the size exact: a body of 100 bytes needs a file of
    // 12 + 100 + 4 = 116. The subspan and the checksum read below rely on it.
    if (have > length + TRAILER_BYTES) {
        why = "the replay is damaged (bytes after its end)";
        return false;
    }
    const std::span<const uint8_t> body = file.subspan(HEADER_BYTES, static_cast<size_t>(length));
    // A match shows only that the bytes are as they were written, not that the values make sense,
    // so the reads below still check their ranges.
    if (Crc32(body) != u32At(file, HEADER_BYTES + static_cast<size_t>(length))) {
        why = "the replay is damaged (its checksum does not match)";
        return false;
    }

    BodyReader b(body);
    Match m;
    const uint8_t by = b.r.u8();
    // No return is needed: the recorded reason makes b.ok() false, and the test after the last
    // read drops the match.
    if (b.r.ok() && by > static_cast<uint8_t>(RecordedBy::Client))
        b.fail("unknown recording device");
    m.recordedBy = static_cast<RecordedBy>(by);
    m.seed = b.r.uvar();
    size_t levels = 0;
    if (b.text(m.matchName, MAX_TEXT_BYTES, "match name") && b.i32(m.timeLimitM, "time limit") &&
        b.i32(m.scoreTarget, "score target") && b.count(levels, MAX_LEVELS, 6, "levels")) {
        m.levels.resize(levels);
        for (Level& l : m.levels)
            if (!readLevel(b, l))
                break;
    }
    if (b.ok())
        b.flag(m.matchEnded, "match end");
    // Leftover bytes mean that writer and reader disagree about the layout, even if each single
    // value looked right.
    if (b.ok() && !b.r.atEnd())
        b.fail("bytes after the match");
    if (!b.ok()) {
        why = "the replay is damaged (" + (b.why.empty() ? std::string("cut inside the match") : b.why) + ")";
        return false;
    }
    match = std::move(m);
    return true;
}

bool WriteFile(const std::string& path, const Match& match, std::string& error) {
    const std::vector<uint8_t> file = Encode(match);
    // Written under another name and then renamed, so path never holds half a replay. The ending
    // also keeps an unfinished file out of the listings in replay_files.cpp, which look for names
    // ending in FILE_EXTENSION.
    const std::string temporary = path + ".part";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write the replay " + path;
            return false;
        }
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // write() may only have filled a buffer; flushing brings an error such as a full disk to
        // light while the old file at path is still untouched.
        if (!out.flush()) {
            error = "cannot write the replay " + path;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // This overwrites the rename's error code, which is not used in the message.
        std::filesystem::remove(temporary, ec);
        error = "cannot write the replay " + path;
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, Match& match, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the replay " + path;
        return false;
    }
    // The extra parentheses around the first argument make this a variable; without them it would
    // declare a function.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::string why; !Decode(file, match, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace replay
