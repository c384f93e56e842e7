/*
 * Turns a music id into a clip in two steps: the id gives a name, and the name is looked up among
 * the embedded files.
 */
#include "presentation/music_tracks.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/identifiers/music_ids.h"

namespace music_tracks {

namespace {

struct EmbeddedMusic {
    std::string_view name;
    std::vector<uint8_t> bytes;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<EmbeddedMusic>& embedded() {
    static const std::vector<EmbeddedMusic> kMusic = {
#include "presentation/embedded_music.inc"
    };
    return kMusic;
}

// By music id; id 4 is silence.
constexpr const char* kFiles[MusicIds::BGM_MAX] = {
    "in_game_1", "in_game_2", "in_game_3", "in_game_4", "", "menu", "jingle_match_start", "jingle_match_end",
};

}  // namespace

const char* FileName(int id) {
    return MusicIds::isValid(id) ? kFiles[id] : "";
}

engine::MusicClip ForId(int id) {
    const std::string_view name = FileName(id);
    if (name.empty())
        return {};
    for (const EmbeddedMusic& m : embedded())
        if (m.name == name)
            return engine::MusicClip::fromMidi(m.bytes, std::string(name) + ".mid");
    // A name with no embedded file gives an empty clip, just like silence.
    return {};
}

}  // namespace music_tracks
