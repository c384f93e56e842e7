#pragma once
// The game's music, from data/music/ (built into the executable), by music id.
#include "engine/audio/music_clip.h"

namespace music_tracks {

// The clip of a music id 0..7 (empty for 4, silence, and for ids outside the table).
engine::MusicClip ForId(int id);
// The file name (without ".mid") behind a music id, or "" when it has none.
const char* FileName(int id);

}  // namespace music_tracks
