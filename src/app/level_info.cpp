/*
 * Turns a level string into one JSON object of facts about it. The text comes from a file,
 * standard input or the shipped table, is loaded into an engine made just for this, and the tagged
 * objects found there are counted by type and measured. A failure at either stage is printed as a
 * JSON error object on the same stream, with exit code 1. The level-wide settings are statics of
 * the editor controller, so they are reset before the load and read after it.
 */
#include "app/level_info.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/identifiers/scene_tags.h"
#include "common/json_string.h"
#include "common/script_misc.h"
#include "core/script_level_data.h"
#include "editor/script_editor_controller.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_spawn_point.h"

namespace {

// Far beyond any real level (the largest generated ones are a few hundred kilobytes); a
// bigger input is refused rather than read into memory.
constexpr std::streamsize kMaxLevelBytes = 64 * 1024 * 1024;
// "builtin:ID" names a level the game ships instead of a file.
constexpr std::string_view kBuiltInPrefix = "builtin:";

std::string num(float v) {
    return scriptMisc::FloatToString(v, 3);
}

// Returns the exit code, so that a caller can report and leave in one statement.
int printError(std::ostream& out, std::string_view message) {
    out << "{\"error\":" << JsonString(message) << "}\n";
    return 1;
}

// Reads to the end of the stream in blocks. Empty input is a success with empty text; after a
// failure, text may hold the part read so far.
bool readAll(std::istream& in, std::string& text, std::string& error) {
    text.clear();
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last block is usually short and sets the stream's fail state, but gcount still tells
        // how many bytes arrived, so they are appended before the loop condition is tested again.
        text.append(buf, static_cast<size_t>(in.gcount()));
        // Checked after each block, so the text never grows more than one block past the limit,
        // even for an endless input.
        if (static_cast<std::streamsize>(text.size()) > kMaxLevelBytes) {
            error = "the level is larger than 64 MiB";
            return false;
        }
    }
    // The loop normally ends with the end-of-file and fail bits set; only the bad bit means a real
    // read error.
    if (in.bad()) {
        error = "the level could not be read";
        return false;
    }
    return true;
}

// The bounding box of the points added, in x and y only. The first point sets all four bounds, so
// the zeros they start with don't count: (5,2) and then (9,-1) give x 5..9 and y -1..2.
struct Extent {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    void add(engine::Vec3 p) {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
};

using Counts = std::map<int, int>;

// Writes one member of the counts object; first leaves out the comma before it. With kind "base",
// two of type 1 and one of type 4 give "base":{"1":2,"4":1}. The map keeps the types in ascending
// order, and a kind with no objects gives {}.
void writeCounts(std::ostream& out, std::string_view kind, const Counts& counts, bool first) {
    if (!first)
        out << ',';
    out << JsonString(kind) << ":{";
    bool firstType = true;
    for (const auto& [type, count] : counts) {
        if (!firstType)
            out << ',';
        firstType = false;
        // The type number is quoted because JSON allows only strings as keys.
        out << '"' << type << "\":" << count;
    }
    out << '}';
}

// The type number of each kind of level object, and where it stands.
template <typename T>
void countKind(engine::Engine& engine, std::string_view tag, Counts& counts, Extent& extent) {
    std::vector<engine::GameObject*> objects;
    engine.findObjectsWithTag(tag, objects);
    for (engine::GameObject* o : objects) {
        // An object that has the tag but not the component is left out of both the count and the
        // extent.
        if (const T* c = o->getComponent<T>()) {
            ++counts[c->m_type];
            extent.add(o->transform().position());
        }
    }
}

}  // namespace

int printLevelInfo(const std::string& levelString, std::ostream& out) {
    // A fresh engine with the templates a match scene has; the settings start from their
    // defaults, as in a fresh process.
    engine::Engine engine;
    registerLevelItemTemplates(engine);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine);
    scriptEditorController::ResetStatics();

    const LevelLoadResult result = scriptLevelString::LoadLevelFromString(levelString, templates);
    if (!result)
        return printError(out, result.error);

    Extent extent;
    Counts polygons, spawnPoints, bases, physicsObjects, decorations;
    std::vector<engine::GameObject*> objects;
    engine.findObjectsWithTag(SceneTags::TAG_POLYGON, objects);
    for (engine::GameObject* o : objects) {
        if (const auto* polygon = o->getComponent<scriptEditorPolygon>()) {
            ++polygons[polygon->m_type];
            // A polygon adds its live vertices and not its own position, so the extent follows the
            // terrain's outline.
            for (const scriptEditorPolygonVertex* v : polygon->LiveVertices())
                extent.add(v->transform().position());
        }
    }
    countKind<scriptSpawnPoint>(engine, SceneTags::TAG_SPAWN_POINT, spawnPoints, extent);
    countKind<scriptBase>(engine, SceneTags::TAG_BASE, bases, extent);
    countKind<scriptEditorPhysicsObject>(engine, SceneTags::TAG_PHYSICS_OBJECT, physicsObjects, extent);
    countKind<scriptDecoration>(engine, SceneTags::TAG_DECORATION, decorations, extent);

    const scriptLevelCamera* camera = templates.FirstCamera();
    // A level without a camera is described with position 0,0 and size 0, so the camera member is
    // present either way.
    const engine::Vec3 c = camera ? camera->transform().position() : engine::Vec3{};
    std::ostringstream json;
    json << "{\"camera\":{\"x\":" << num(c.x) << ",\"y\":" << num(c.y)
         << ",\"size\":" << num(camera ? camera->m_orthographicSize : 0.0f) << '}';
    json << ",\"scrollX\":" << (scriptEditorController::sm_scrollX ? "true" : "false");
    json << ",\"scrollY\":" << (scriptEditorController::sm_scrollY ? "true" : "false");
    json << ",\"gravity\":" << num(scriptEditorController::sm_gravity);
    json << ",\"background\":" << scriptEditorController::sm_backgroundID;
    json << ",\"music\":" << scriptEditorController::sm_bgmID;
    json << ",\"counts\":{";
    writeCounts(json, "polygon", polygons, true);
    writeCounts(json, "spawnPoint", spawnPoints, false);
    writeCounts(json, "base", bases, false);
    writeCounts(json, "physicsObject", physicsObjects, false);
    writeCounts(json, "decoration", decorations, false);
    json << '}';
    if (extent.any) {
        json << ",\"extent\":{\"minX\":" << num(extent.minX) << ",\"minY\":" << num(extent.minY)
             << ",\"maxX\":" << num(extent.maxX) << ",\"maxY\":" << num(extent.maxY) << '}';
    } else {
        // With nothing measured the extent is null, which tells such a level from one whose
        // objects all stand at the origin.
        json << ",\"extent\":null";
    }
    json << "}\n";
    out << json.str();
    return 0;
}

// Needs a source that starts with the prefix, as the caller has checked; substr would throw on a
// text shorter than the prefix.
static bool builtInLevelString(std::string_view source, std::string& text, std::string& error) {
    const std::string_view number = source.substr(kBuiltInPrefix.size());
    int iD = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, iD);
    // The whole rest must be a number: "builtin:7" gives 7, while "builtin:7x" stops before the
    // end and "builtin:" has no digits, so both are refused.
    if (number.empty() || ec != std::errc() || ptr != end) {
        error = "builtin: needs a level number (1..9 or 100), not \"" + std::string(number) + "\"";
        return false;
    }
    // No range is checked here; the level table decides which numbers exist.
    const auto shipped = scriptLevelData::GetLevelString(iD);
    if (!shipped) {
        error = "no built-in or bonus level " + std::to_string(iD) + " (1..9 or 100)";
        return false;
    }
    text = std::string(*shipped);
    return true;
}

int runLevelInfo(const std::string& fileOrDash, std::ostream& out) {
    std::string text;
    std::string error;
    // The prefix is tested before anything is opened, so a file whose own name starts with
    // "builtin:" has to be given with a folder, such as "./builtin:1".
    if (fileOrDash.starts_with(kBuiltInPrefix)) {
        if (!builtInLevelString(fileOrDash, text, error))
            return printError(out, error);
    } else if (fileOrDash == "-") {
        if (!readAll(std::cin, text, error))
            return printError(out, "standard input: " + error);
    } else {
        // Binary mode hands the loader the file's bytes unchanged on platforms that would
        // otherwise translate line ends.
        std::ifstream file(fileOrDash, std::ios::binary);
        if (!file)
            return printError(out, "cannot open " + fileOrDash);
        if (!readAll(file, text, error))
            return printError(out, fileOrDash + ": " + error);
    }
    return printLevelInfo(text, out);
}
