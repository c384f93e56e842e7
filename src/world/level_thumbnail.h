#pragma once
// A small picture of a level drawn from its level string: the terrain in the colour of each
// land type (background masks dimmed), bases and repair shops as pads, spawn points as dots,
// the whole level fitted into the picture. The level is read by the level string's own
// reader, in a scene of its own, so the current scene and the level-wide settings stay as
// they are.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture;
}

struct LevelThumbnailImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
    // Empty when the level read cleanly; the picture then shows what was read before the fault.
    std::string error;
    int polygons = 0;
};

// The picture of a level; an empty or unreadable level gives the plain background.
LevelThumbnailImage DrawLevelThumbnail(std::string_view levelString, int width, int height);

// Thumbnails made once per level text and kept (up to a limit), as textures.
class LevelThumbnailCache {
public:
    static constexpr size_t MAX_ENTRIES = 64;
    LevelThumbnailCache(int width, int height) : m_width(width), m_height(height) {}

    std::shared_ptr<engine::Texture> Get(std::string_view levelString);
    size_t size() const { return m_entries.size(); }
    // How many pictures were drawn (not found in the cache).
    int drawn() const { return m_drawn; }

private:
    int m_width;
    int m_height;
    int m_drawn = 0;
    std::unordered_map<std::string, std::shared_ptr<engine::Texture>> m_entries;
};
