#pragma once
// The replay file: a header, then the match in variable-length numbers with each pose a
// difference from the pilot's one before, then a CRC-32 of the body.
//
//     "CWRP"  u16 format version  u16 network protocol version  u32 body length
//     body    u32 CRC-32 of the body
//
// A file from a newer game, a damaged or a cut-short one is refused with a reason a player can
// read; nothing in it is trusted (lengths and counts are checked against what is left).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "replay/replay_data.h"

namespace replay {

inline constexpr uint16_t FORMAT_VERSION = 1;
inline constexpr size_t HEADER_BYTES = 12;
inline constexpr size_t TRAILER_BYTES = 4;
// Limits of what a replay holds: a match has at most three levels and eight pilots, names are
// typed by people, level strings and land snapshots are some megabytes at most.
inline constexpr size_t MAX_LEVELS = 3;
inline constexpr size_t MAX_PILOTS = 64;
inline constexpr size_t MAX_SHOTS_PER_FRAME = 1024;
inline constexpr size_t MAX_OBJECTS = 4096;  // level objects of one level
inline constexpr float MAX_OBJECT_SCALE = 1000.0f;
inline constexpr float MAX_PLACE = static_cast<float>(POSITION_LIMIT) / POSITION_SCALE;
inline constexpr float MAX_EXPLOSION_RADIUS = 100000.0f;
inline constexpr size_t MAX_TEXT_BYTES = 256;
inline constexpr size_t MAX_LEVEL_BYTES = 4 * 1024 * 1024;
inline constexpr size_t MAX_SNAPSHOT_BYTES = 16 * 1024 * 1024;

uint32_t Crc32(std::span<const uint8_t> bytes);

std::vector<uint8_t> Encode(const Match& match);
// False with a reason for anything but a whole, undamaged replay this game can read; `match`
// is then left as it was.
bool Decode(std::span<const uint8_t> file, Match& match, std::string& why);

// Written next to the path and renamed into place, so a reader never sees half a file.
bool WriteFile(const std::string& path, const Match& match, std::string& error);
bool ReadFile(const std::string& path, Match& match, std::string& error);

}  // namespace replay
