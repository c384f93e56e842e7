/*
 * Draws a small picture of a level from its text and keeps finished pictures as textures. The text
 * is parsed into a temporary scene by the same record reader that loads levels, and the polygons,
 * bases and spawn points found there are copied into a plain outline, after which the scene is
 * gone. The outline is then scaled to fit the image and painted in layers: background masks, land,
 * base pads, spawn dots. Parsing writes to the global level settings, so a guard restores them
 * afterwards. The cache at the end runs all this only for texts it doesn't hold.
 */
#include "world/level_thumbnail.h"

#include <algorithm>
#include <cmath>

#include "common/identifiers/base_types.h"
#include "common/identifiers/land_types.h"
#include "common/identifiers/spawn_point_types.h"
#include "editor/script_editor_controller.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "world/land_looks.h"
#include "world/script_base.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_spawn_point.h"

namespace {

using engine::Color;
using engine::Vec2;

// Also the colour that background masks are blended towards, so changing it changes how they look.
constexpr Color kBackground{0.03f, 0.04f, 0.07f, 1.0f};
constexpr Color kBase{0.35f, 0.9f, 0.4f, 1.0f};
constexpr Color kRepairShop{0.35f, 0.7f, 1.0f, 1.0f};
constexpr Color kPlayerSpawn{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kUfoSpawn{1.0f, 0.3f, 0.3f, 1.0f};
// Half the width of a base pad of scale 1, in level units.
constexpr float kBaseHalfWidth = 45.0f;

// A land polygon in level units. Canvas::polygon reads the first point without a check, so shapes
// with fewer than three points must not be stored.
struct Shape {
    int type = 0;
    std::vector<Vec2> points;
};
struct Pad {
    Vec2 at;
    float scale = 1.0f;
    bool repairShop = false;
};
struct Dot {
    Vec2 at;
    int type = 0;
};
// Holds copies only, with no pointers to scene objects, because it is used after the scene it came
// from has been destroyed.
struct LevelOutline {
    std::vector<Shape> shapes;
    std::vector<Pad> pads;
    std::vector<Dot> dots;
    std::string error;
};

// The level-wide settings that reading a level sets; kept as they were.
class LevelSettingsGuard {
public:
    LevelSettingsGuard()
        : m_scrollX(scriptEditorController::sm_scrollX),
          m_scrollY(scriptEditorController::sm_scrollY),
          m_gravity(scriptEditorController::sm_gravity),
          m_background(scriptEditorController::sm_backgroundID),
          m_music(scriptEditorController::sm_bgmID) {}
    // Restoring in the destructor covers each way out of readLevel, including a stop at a broken
    // record.
    ~LevelSettingsGuard() {
        scriptEditorController::sm_scrollX = m_scrollX;
        scriptEditorController::sm_scrollY = m_scrollY;
        scriptEditorController::sm_gravity = m_gravity;
        scriptEditorController::sm_backgroundID = m_background;
        scriptEditorController::sm_bgmID = m_music;
    }
    // A copy would write the saved values back a second time, possibly over newer ones.
    LevelSettingsGuard(const LevelSettingsGuard&) = delete;
    LevelSettingsGuard& operator=(const LevelSettingsGuard&) = delete;

private:
    bool m_scrollX, m_scrollY;
    float m_gravity;
    int m_background, m_music;
};

// Empty text returns an empty outline before any scene is built. On a broken record the error is
// kept and reading stops, but what was created up to there still goes into the outline.
LevelOutline readLevel(std::string_view levelString) {
    LevelOutline out;
    if (levelString.empty())
        return out;
    // Declared before the scene, so it is destroyed after it: the settings are put back once the
    // scene's teardown is over.
    const LevelSettingsGuard guard;
    // A scene of its own with the templates a match scene has; reading record by record
    // (rather than loading) starts no level music.
    engine::Engine scene;
    registerLevelItemTemplates(scene);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(scene);
    const scriptLevelString::Words words = scriptLevelString::SplitLevelString(levelString);
    for (size_t i = 0; i < words.size();) {
        std::string error;
        size_t next = i + 1;
        // The returned object isn't needed, since everything is collected from the scene by
        // component type afterwards.
        scriptLevelString::ParseObjectFromArray(words, i, next, templates, &error);
        if (!error.empty()) {
            out.error = error;
            break;
        }
        // Guarantees at least one word of progress per round, so the loop ends whatever next
        // holds.
        i = std::max(next, i + 1);
    }

    std::vector<scriptEditorPolygon*> polygons;
    scene.findComponents(polygons, true);
    for (const scriptEditorPolygon* p : polygons) {
        Shape s;
        s.type = p->m_type;
        for (const scriptEditorPolygonVertex* v : p->LiveVertices())
            s.points.push_back(v->transform().position().xy());
        if (s.points.size() >= 3)
            out.shapes.push_back(std::move(s));
    }
    std::vector<scriptBase*> bases;
    scene.findComponents(bases, true);
    // Any base type other than TYPE_BASE is marked as a repair shop.
    for (const scriptBase* b : bases)
        out.pads.push_back({b->transform().position().xy(), b->m_scale, b->m_type != BaseTypeIds::TYPE_BASE});
    std::vector<scriptSpawnPoint*> spawns;
    scene.findComponents(spawns, true);
    for (const scriptSpawnPoint* s : spawns)
        out.dots.push_back({s->transform().position().xy(), s->m_type});
    return out;
}

class Canvas {
public:
    // Keeps a reference, so the image must outlive the canvas and have its pixel buffer sized
    // before the first drawing call.
    Canvas(LevelThumbnailImage& image) : m_image(image) {}

    void fill(Color c) {
        for (int y = 0; y < m_image.height; ++y)
            for (int x = 0; x < m_image.width; ++x)
                put(x, y, c);
    }
    // Even-odd fill of a polygon given in pixel coordinates (y down), sampled at pixel centres.
    void polygon(const std::vector<Vec2>& points, Color c) {
        // Finds the rows the polygon can touch, so that the loop below skips the rest of the
        // image. There must be at least one point.
        float top = points[0].y, bottom = points[0].y;
        for (const Vec2& p : points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int y0 = std::max(0, static_cast<int>(std::floor(top)));
        const int y1 = std::min(m_image.height - 1, static_cast<int>(std::ceil(bottom)));
        for (int y = y0; y <= y1; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            m_crossings.clear();
            // j trails i by one and starts at the last point, so the edge that closes the polygon
            // is included.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Vec2 a = points[j], b = points[i];
                // An edge counts when exactly one of its ends is at or above the line through the
                // pixel centres. A corner lying on that line is thus not counted twice by edges
                // passing through it, and horizontal edges drop out, so the division never has a
                // zero divisor. For an edge from (0, 0) to (10, 10) and yc = 2.5 the crossing is
                // at x = 2.5.
                if ((a.y <= yc) != (b.y <= yc))
                    m_crossings.push_back(a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(m_crossings.begin(), m_crossings.end());
            // Sorted crossings are taken in pairs, entry and exit, which leaves the gaps between
            // pairs unpainted.
            for (size_t k = 0; k + 1 < m_crossings.size(); k += 2) {
                // Takes the pixels whose centres lie between the crossings: 2.3 and 6.1 give
                // ceil(1.8) = 2 to floor(5.6) = 5, with centres 2.5 to 5.5.
                const int x0 = std::max(0, static_cast<int>(std::ceil(m_crossings[k] - 0.5f)));
                const int x1 =
                    std::min(m_image.width - 1, static_cast<int>(std::floor(m_crossings[k + 1] - 0.5f)));
                for (int x = x0; x <= x1; ++x)
                    put(x, y, c);
            }
        }
    }
    // Both corners are inclusive, and parts outside the image are cut off, so callers may pass
    // positions beyond the edge.
    void rect(int x0, int y0, int x1, int y1, Color c) {
        for (int y = std::max(0, y0); y <= std::min(m_image.height - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(m_image.width - 1, x1); ++x)
                put(x, y, c);
    }

private:
    // Does no bounds check; callers clamp x and y first. Rows are stored one after another at four
    // bytes per pixel: in an image 100 wide, (3, 2) starts at (2 * 100 + 3) * 4 = 812.
    void put(int x, int y, Color c) {
        uint8_t* p = &m_image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_image.width) +
                                    static_cast<size_t>(x)) *
                                   4];
        // The clamp keeps the conversion within a byte. The fraction is cut off, not rounded: 0.35
        // * 255 = 89.25 becomes 89. The colour's alpha is ignored and every pixel is opaque.
        p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
        p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
        p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
        p[3] = 255;
    }
    LevelThumbnailImage& m_image;
    std::vector<float> m_crossings;
};

// t = 0 gives a and t = 1 gives b; the alpha is fixed at 1.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

}  // namespace

LevelThumbnailImage DrawLevelThumbnail(std::string_view levelString, int width, int height) {
    LevelThumbnailImage image;
    // At least one pixel each way, so the buffer is never empty even for a zero or negative size.
    image.width = std::max(width, 1);
    image.height = std::max(height, 1);
    image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
    Canvas canvas(image);
    canvas.fill(kBackground);

    // A level that breaks off with an error is still drawn as far as it was read; the caller gets
    // both the picture and the error text.
    const LevelOutline level = readLevel(levelString);
    image.error = level.error;
    image.polygons = static_cast<int>(level.shapes.size());

    // The level's extent, from everything that is drawn.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    auto grow = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const Shape& s : level.shapes)
        for (const Vec2& p : s.points)
            grow(p);
    for (const Pad& p : level.pads)
        grow(p.at);
    for (const Dot& d : level.dots)
        grow(d.at);
    // With nothing to draw the bounds keep their starting values, lo.x = 1e30 and hi.x = -1e30,
    // and the plain background is returned.
    if (lo.x > hi.x)
        return image;
    const float margin = 2.0f;
    // A level with a single point or a straight line has a span of 0; raising it to 1 avoids
    // dividing by zero.
    const float spanX = std::max(hi.x - lo.x, 1.0f), spanY = std::max(hi.y - lo.y, 1.0f);
    // The smaller ratio is used for both axes, so the level fits without distortion. For a 100 by
    // 60 image and a level of 480 by 140: 96 / 480 = 0.2 and 56 / 140 = 0.4, so the scale is 0.2.
    const float scale = std::min((static_cast<float>(image.width) - 2 * margin) / spanX,
                                 (static_cast<float>(image.height) - 2 * margin) / spanY);
    const Vec2 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    // Puts the level's centre in the middle of the image and flips y, as level y points up and
    // image rows run down.
    auto toPixel = [&](Vec2 p) {
        return Vec2{static_cast<float>(image.width) * 0.5f + (p.x - centre.x) * scale,
                    static_cast<float>(image.height) * 0.5f - (p.y - centre.y) * scale};
    };

    std::vector<Vec2> pixels;
    // Background masks first and dim, the land over them.
    for (int pass = 0; pass < 2; ++pass)
        for (const Shape& s : level.shapes) {
            const bool mask = s.type == LandTypeIds::TYPE_BACKGROUND_MASK;
            if (mask != (pass == 0))
                continue;
            pixels.clear();
            for (const Vec2& p : s.points)
                pixels.push_back(toPixel(p));
            const Color c = landBaseColor(s.type);
            // Masks are moved 60 percent of the way to the background colour; other land keeps its
            // full colour.
            canvas.polygon(pixels, mask ? mix(c, kBackground, 0.6f) : c);
        }
    for (const Pad& p : level.pads) {
        const Vec2 at = toPixel(p.at);
        // The pad shrinks with the level but stays visible: at a scale of 0.1 a normal base has 45
        // * 0.1 = 4.5, cut to 4 pixels each side, and at 0.02 the result of 0 is raised to 2. Only
        // pad centres entered the extent, so an end may reach past the image, where rect cuts it.
        const int half = std::max(2, static_cast<int>(kBaseHalfWidth * p.scale * scale));
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        canvas.rect(x - half, y - 1, x + half, y, p.repairShop ? kRepairShop : kBase);
    }
    for (const Dot& d : level.dots) {
        // Dots are a fixed 3 by 3 pixels whatever the scale, and come last so that land and pads
        // can't cover them.
        const Vec2 at = toPixel(d.at);
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        canvas.rect(x - 1, y - 1, x + 1, y + 1,
                    d.type == SpawnPointTypeIds::TYPE_UFO ? kUfoSpawn : kPlayerSpawn);
    }
    return image;
}

// The key is the full level text, so an edited level gets a new picture; the width and height
// aren't part of it. A text that fails to parse is cached like any other, and its error isn't
// passed on.
std::shared_ptr<engine::Texture> LevelThumbnailCache::Get(std::string_view levelString) {
    const std::string key(levelString);
    if (auto it = m_entries.find(key); it != m_entries.end())
        return it->second;
    // A full cache is emptied completely instead of dropping single entries. Textures that callers
    // still hold stay valid through their shared pointers.
    if (m_entries.size() >= MAX_ENTRIES)
        m_entries.clear();
    LevelThumbnailImage image = DrawLevelThumbnail(levelString, m_width, m_height);
    ++m_drawn;
    // The pixels are moved out of the image, so image.rgba must not be used after this line.
    auto texture = engine::Texture::fromPixels(image.width, image.height, std::move(image.rgba));
    m_entries.emplace(key, texture);
    return texture;
}
