// Writes the seed corpora of the fuzz harnesses: a few well-formed inputs of each kind, made
// with the project's own encoders so that they follow the formats as they change.
//     make_seeds <tests/fuzz/corpus>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/identifiers/land_types.h"
#include "core/match_data_message.h"
#include "engine/net/detail/protocol.h"
#include "engine/net/detail/wire.h"
#include "net/lan_datagram.h"
#include "replay/replay_format.h"
#include "sample_match.h"
#include "world/terrain_snapshot.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::detail;

namespace {

// Every path that put writes is built from this folder, so main must set it before the first
// writer runs. While it is empty, the seeds would land relative to the current directory.
fs::path root;

// Writes one seed as root/harness/name, making the folder if needed and replacing a file of the
// same name. Binary mode keeps bytes such as 0x0A from being turned into line ends on Windows,
// which would change the packet.
void put(const std::string& harness, const std::string& name, const void* data, size_t size) {
    const fs::path dir = root / harness;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void put(const std::string& harness, const std::string& name, const Bytes& b) {
    put(harness, name, b.data(), b.size());
}
void put(const std::string& harness, const std::string& name, const std::string& s) {
    put(harness, name, s.data(), s.size());
}

// A call with a fixed sender, time and view, so that the seeds differ just in name, arguments and
// target.
Bytes call(std::string_view name, const NetArgs& args, RpcTarget target = RpcTarget::All) {
    RpcHeader h;
    h.sender = NetworkPlayer{2};
    h.timestamp = 12.5;
    h.view = NetworkViewId{NetworkPlayer{-1}, NetworkViewId::kSceneBit | 1};
    h.target = target;
    h.name = name;
    Bytes out;
    encodeRpc(out, h, args);
    return out;
}

// Calls prefixed by their 16-bit length, as the packet harness reads a run of them.
Bytes run(const std::vector<Bytes>& packets) {
    // The length goes low byte first, the order in which the packet harness joins it again: a
    // packet of 300 bytes (0x012C) is prefixed by 2C 01. Two bytes hold lengths up to 65535.
    Bytes out;
    for (const Bytes& p : packets) {
        out.push_back(static_cast<uint8_t>(p.size() & 0xFF));
        out.push_back(static_cast<uint8_t>(p.size() >> 8));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// One buffer serves all the plain packets. It is cleared before each further encode, so that a
// seed holds a single packet and not the tail of the one before.
void packets() {
    Bytes b;
    encode(b, HelloPacket{});
    put("packet", "hello", b);
    b.clear();
    encode(b, WelcomePacket{NetworkPlayer{3}, 101.25});
    put("packet", "welcome", b);
    b.clear();
    encode(b, PongPacket{1.5, 2.5});
    put("packet", "pong", b);
    b.clear();
    encode(b, DestroyPacket{NetworkPlayer{1}, NetworkViewId{NetworkPlayer{1}, 4}});
    put("packet", "destroy", b);
    b.clear();
    // Five values of different types, so that a single state seed leads the harness through
    // several branches of the value decoder.
    const NetArgs values = {Vec3{10.5f, -3.0f, 0.0f}, 2.0f, int32_t{7}, true, Bytes{1, 2, 3}};
    encodeState(b, StateHeader{NetworkViewId{NetworkPlayer{2}, 5}, 3.25, 9}, values);
    put("packet", "state", b);
    const Bytes fire = call("RPCFire", {int32_t{3}, Vec3{1, 2, 0}, 0.5f, NetworkPlayer{2}});
    put("packet", "rpc", fire);
    // The same name comes twice before another one, so the harness meets both a repeated and a new
    // name on one connection.
    put("packet", "rpc-run",
        run({fire, call("RPCFire", {int32_t{4}}),
             call("RPCScore", {std::string("ace"), int32_t{-1}}, RpcTarget::AllBuffered)}));
}

void matchData() {
    MatchDataMessage m;
    m.slots[0] = {3, "DARK CAVES 1", "", false};
    m.slots[1] = {-2, "HOME MADE", "cam;0;0;1600;aA;100;200;2;5;4;0;0;100;0;100;100;0;100;", true};
    m.slots[2] = {-100, "GENERATED", "a1;0;0;", false};
    m.matchName = "Friday caves";
    const NetArgs args = m.ToArgs();
    Bytes out;
    ByteWriter w(out);
    // The flag is true for the final argument alone: with 3 arguments, at i = 2. The harness has
    // no count to go by and reads values until the bytes end.
    for (size_t i = 0; i < args.size(); ++i)
        writeCompactValue(w, args[i], i + 1 == args.size());
    put("match_data", "three-slots", out);
}

void lan() {
    put("lan_datagram", "match",
        LanDatagram::Make({"Cavewing", "Friday caves", 3, 8, "bring snacks", 25000}));
    // Written by hand in the order of the six fields above, with the texts left empty and the
    // numbers 0.
    put("lan_datagram", "empty-fields", std::string(";;0;0;;0"));
}

void levels(const fs::path& levelDir) {
    put("level_string", "small",
        std::string("cam;0;0;1600;scr;1;1;gra;47;bim;1;bgm;2;aA;100;200;2;5;4;0;0;100;0;100;100;0;100;"
                    "a0+;0;0;9;5;3;0;0;10;0;0;10;a1;0;0;a2;300;0;0;100;b;300;50;a3;10;10;7;50;90;"
                    "a4;0;0;4;6;60;45;-1;1;"));
    // The start of a shipped level: real records of every common kind, kept small.
    std::ifstream in(levelDir / "level_1.txt", std::ios::binary);
    // If the file cannot be opened, the text stays empty and so does the seed.
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The cut falls just behind the last semicolon at or before index 3000, so no field is split:
    // with that semicolon at 2990, 2991 characters stay. Were there none, npos + 1 wraps to 0 and
    // the text becomes empty.
    if (text.size() > 3000)
        text.resize(text.rfind(';', 3000) + 1);
    put("level_string", "level-1-start", text);
}

void terrain() {
    // A rectangle and a five-cornered piece, so that the corner counts, land types, depths and
    // positions all differ within one seed.
    std::vector<TerrainPieceData> pieces = {
        {LandTypeIds::TYPE_GRASS, 0.0f, {100, 50, 0}, {{0, 0}, {400, 0}, {400, 300}, {0, 300}}},
        {LandTypeIds::TYPE_SAND,
         3.5f,
         {-800, 0, 0},
         {{-50, -20}, {90, -20}, {90, 600}, {20, 650}, {-50, 600}}},
    };
    std::vector<uint8_t> out;
    TerrainSnapshot::Encode(pieces, out);
    put("terrain_snapshot", "two-pieces", out.data(), out.size());
    TerrainSnapshot::Encode({}, out);
    put("terrain_snapshot", "empty", out.data(), out.size());
}

}  // namespace

// A whole match with every kind of event, and an empty one.
void replays() {
    put("replay", "sample", replay::Encode(SampleReplayMatch()));
    put("replay", "empty", replay::Encode(replay::Match{}));
}

int main(int argc, char** argv) {
    // argc counts the program's own name too, so 3 means the two folders were given.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds <corpus folder> <data/levels folder>\n");
        return 2;
    }
    root = argv[1];
    packets();
    matchData();
    lan();
    levels(argv[2]);
    terrain();
    replays();
    return 0;
}
