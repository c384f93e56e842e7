// Reading a level string: the loop over its words and the fourteen record tags.
#include <array>
#include <vector>

#include "common/script_misc.h"
#include "editor/script_editor_controller.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"
#include "presentation/script_bgm_manager.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_object_factory.h"
#include "world/script_level_string.h"

namespace {

using Words = scriptLevelString::Words;
using Factory = scriptLevelObjectFactory;

// A word as it may appear in an error text: short, and printable ASCII only, so the message
// stays readable (and valid text) whatever the input held.
std::string quoted(std::string_view word) {
    // The limit counts input bytes, not output characters: an escaped byte takes four, so a line
    // feed shows as \x0A.
    constexpr size_t kMaxShown = 32;
    std::string out = "\"";
    const char* hex = "0123456789ABCDEF";
    for (size_t i = 0; i < word.size() && i < kMaxShown; ++i) {
        // Without the unsigned conversion a byte above 0x7F could be negative, and c >> 4 would
        // index outside the hex digits.
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (word.size() > kMaxShown)
        out += "...";
    return out + "\"";
}

// Reads the fields of one record in order; the first problem is kept and every later read
// fails, so a handler can read all its fields and check once.
class RecordReader {
public:
    // Reading starts one past the tag at start; the tag itself is only used again for the error
    // text. The reader keeps a reference to words, so the list must outlive it.
    RecordReader(const Words& words, size_t start) : m_words(words), m_start(start), m_pos(start + 1) {}

    // The error text doubles as the failure flag. That works because fail() always puts a prefix
    // in front of the message, so it can't be empty.
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    size_t position() const { return m_pos; }
    // Counts every word up to the end of the text, including those of later records, so it is an
    // upper bound on what this record can hold.
    size_t wordsLeft() const { return m_pos < m_words.size() ? m_words.size() - m_pos : 0; }

    // All field reads pass through here, which is what makes them stop after a failure: the
    // position no longer moves and out keeps its value.
    bool word(std::string_view& out, std::string_view field) {
        if (failed())
            return false;
        if (m_pos >= m_words.size())
            return fail("cut off by the end of the text before " + std::string(field));
        out = m_words[m_pos++];
        return true;
    }
    bool readFloat(float& out, std::string_view field) {
        std::string_view w;
        if (!word(w, field))
            return false;
        // word() has already stepped past the field, so m_pos - 1 is the index of the word being
        // reported.
        if (!scriptLevelString::ReadFloat(w, out))
            return fail(std::string(field) + " (word " + std::to_string(m_pos - 1) +
                        ") is not a number: " + quoted(w));
        return true;
    }
    bool readInt(int& out, std::string_view field) {
        std::string_view w;
        if (!word(w, field))
            return false;
        if (!scriptLevelString::ReadInt(w, out))
            return fail(std::string(field) + " (word " + std::to_string(m_pos - 1) +
                        ") is not an integer: " + quoted(w));
        return true;
    }
    // Returns a null object so that a handler can report a problem and leave in one statement.
    engine::GameObject* refuse(const std::string& what) {
        fail(what);
        return nullptr;
    }
    // Later messages are dropped, so the error names the first cause and not its consequences.
    // Returning false lets the read methods pass the result straight on.
    bool fail(const std::string& what) {
        if (!failed())
            m_error =
                "record " + quoted(m_words[m_start]) + " at word " + std::to_string(m_start) + ": " + what;
        return false;
    }

private:
    const Words& m_words;
    size_t m_start;
    size_t m_pos;
    std::string m_error;
};

// What a handler made: the object for object records, null for settings.
using Handler = engine::GameObject* (*)(RecordReader&, scriptLevelItemTemplates&);

// All three numbers are read before any camera is touched, so a broken record moves none of them.
// The values go to each camera in the template set that still exists, and the null result marks
// the record as a setting.
engine::GameObject* readCamera(RecordReader& r, scriptLevelItemTemplates& templates) {
    float x = 0, y = 0, size = 0;
    if (!r.readFloat(x, "x") || !r.readFloat(y, "y") || !r.readFloat(size, "size"))
        return nullptr;
    for (const auto& ref : templates.m_cameras) {
        if (scriptLevelCamera* camera = ref.get()) {
            camera->transform().setPosition({x, y, scriptLevelCamera::CAMERA_DEPTH});
            camera->m_orthographicSize = size;
        }
    }
    return nullptr;
}

// Both flags are read before either is stored, and any non-zero integer counts as true.
engine::GameObject* readScroll(RecordReader& r, scriptLevelItemTemplates&) {
    int sx = 0, sy = 0;
    if (!r.readInt(sx, "scrollX") || !r.readInt(sy, "scrollY"))
        return nullptr;
    scriptEditorController::sm_scrollX = sx != 0;
    scriptEditorController::sm_scrollY = sy != 0;
    return nullptr;
}

// The setting is written only after a successful read; a bad number leaves the previous gravity in
// place.
engine::GameObject* readGravity(RecordReader& r, scriptLevelItemTemplates&) {
    float g = 0;
    if (r.readFloat(g, "gravity"))
        scriptEditorController::sm_gravity = g;
    return nullptr;
}

engine::GameObject* readBackground(RecordReader& r, scriptLevelItemTemplates&) {
    int id = 0;
    if (r.readInt(id, "background"))
        scriptEditorController::sm_backgroundID = id;
    return nullptr;
}

// Only stores the id. Playback is left to LoadLevelFromString once the whole text has been read,
// so parsing single records stays silent.
engine::GameObject* readMusic(RecordReader& r, scriptLevelItemTemplates&) {
    int id = 0;
    if (r.readInt(id, "music"))
        scriptEditorController::sm_bgmID = id;
    return nullptr;
}

// The three polygon forms: "aA" (depth, offsets), "a0+" (depth, absolute points), "a0"
// (absolute points, template depth).
template <bool kHasDepth, bool kOffsets>
engine::GameObject* readPolygon(RecordReader& r, scriptLevelItemTemplates& templates) {
    // The reads below aren't checked one by one: after the first failure the rest do nothing, and
    // the single failed() test catches it before any value is used.
    float x = 0, y = 0, depth = 0;
    int type = 0, n = 0;
    r.readFloat(x, "x");
    r.readFloat(y, "y");
    r.readInt(type, "land type");
    if (kHasDepth)
        r.readFloat(depth, "depth");
    r.readInt(n, "vertex count");
    if (r.failed())
        return nullptr;
    if (!LandTypeIds::isValidType(type))
        return r.refuse("land type " + std::to_string(type) + " is outside 0..10");
    // Checked before anything is allocated: a count the text cannot hold is a cut-off record.
    if (n < 0)
        return r.refuse("vertex count " + std::to_string(n) + " is negative");
    // Each vertex takes two words. With 5 words left, 5 / 2 = 2, so a count of 3 is refused;
    // dividing the words instead of doubling n also avoids overflow. This bounds the vector below
    // by the size of the text.
    if (static_cast<size_t>(n) > r.wordsLeft() / 2)
        return r.refuse("cut off by the end of the text: " + std::to_string(n) + " vertices need " +
                        std::to_string(2 * static_cast<long long>(n)) + " numbers, " +
                        std::to_string(r.wordsLeft()) + " words are left");
    std::vector<engine::Vec3> points(static_cast<size_t>(n));
    // All coordinates are read before the scene is changed, so a bad number here leaves nothing to
    // undo.
    for (int k = 0; k < n; ++k) {
        float vx = 0, vy = 0;
        const std::string which = " of vertex " + std::to_string(k);
        if (!r.readFloat(vx, "x" + which) || !r.readFloat(vy, "y" + which))
            return nullptr;
        // With offsets, a record at (10, 20) holding the pair 3, -2 puts the vertex at (13, 18);
        // the other two forms hold that point directly.
        points[static_cast<size_t>(k)] =
            kOffsets ? engine::Vec3{x + vx, y + vy, 0.0f} : engine::Vec3{vx, vy, 0.0f};
    }

    engine::Engine& engine = templates.engine();
    // Tested before the polygon object is made, so refusing costs no cleanup. A polygon with no
    // vertices doesn't need the template.
    if (!engine.hasTemplate(templates.m_polygonVertexTemplate) && n > 0)
        return r.refuse("the scene has no polygon vertex template");
    engine::GameObject* object = Factory::AddNewObject(Factory::ADD_POLYGON, {x, y, 0.0f}, templates);
    scriptEditorPolygon* polygon = object ? object->getComponent<scriptEditorPolygon>() : nullptr;
    if (!polygon) {
        engine.destroyImmediate(object);
        return r.refuse("the scene has no polygon template");
    }
    polygon->m_type = type;
    // For "a0" the depth that came with the template stays as it is.
    if (kHasDepth)
        polygon->m_depth = depth;
    polygon->ClearVertexList();
    std::vector<scriptEditorPolygonVertex*> vertices;
    vertices.reserve(points.size());
    for (const engine::Vec3& p : points) {
        engine::GameObject* v = Factory::AddNewObject(Factory::ADD_POLYGON_VERTEX, p, templates);
        scriptEditorPolygonVertex* vertex = v ? v->getComponent<scriptEditorPolygonVertex>() : nullptr;
        if (!vertex) {
            engine.destroyImmediate(v);
            polygon->Reset();
            engine.destroyImmediate(object);
            return r.refuse("the polygon vertex template makes no vertex");
        }
        vertices.push_back(vertex);
    }
    // The vertices are handed over together once all of them exist, and the mesh is rebuilt after
    // that, so it is built from the full list.
    polygon->AddVertices(vertices, false);
    polygon->RecreateMesh();
    return object;
}

// "a1" has no type field and makes a player spawn point; "a1+" names its type. The type is checked
// against the templates before anything is created, as it comes straight from the text.
template <bool kTyped>
engine::GameObject* readSpawnPoint(RecordReader& r, scriptLevelItemTemplates& templates) {
    float x = 0, y = 0;
    int type = SpawnPointTypeIds::TYPE_PLAYER;
    r.readFloat(x, "x");
    r.readFloat(y, "y");
    if (kTyped)
        r.readInt(type, "type");
    if (r.failed())
        return nullptr;
    if (!Factory::HasSpawnPointTemplate(templates, type))
        return r.refuse("spawn point type " + std::to_string(type) + " has no template");
    return Factory::AddNewObject(Factory::ADD_SPAWN_POINT, {x, y, 0.0f}, templates, type);
}

// The record has a variable length. The marker "!b" ends it and means the base has no building;
// with any other marker, two building coordinates follow.
engine::GameObject* readBase(RecordReader& r, scriptLevelItemTemplates& templates) {
    float x = 0, y = 0, scale = 0, bx = 0, by = 0;
    int type = 0;
    std::string_view marker;
    r.readFloat(x, "x");
    r.readFloat(y, "y");
    r.readInt(type, "type");
    r.readFloat(scale, "scale");
    r.word(marker, "the building marker");
    // If the marker couldn't be read it is still empty and this is true, but the two extra reads
    // then fail at once and the check below returns.
    const bool hasBuilding = marker != "!b";
    if (hasBuilding) {
        r.readFloat(bx, "building x");
        r.readFloat(by, "building y");
    }
    if (r.failed())
        return nullptr;
    engine::GameObject* object =
        Factory::AddNewObject(Factory::ADD_BASE, {x, y, 0.0f}, templates, type, scale);
    if (!object)
        return r.refuse("the scene has no template for base type " + std::to_string(type));
    if (scriptBase* base = object->getComponent<scriptBase>()) {
        // The created base may come with a building, so "!b" has to remove it explicitly.
        // Otherwise the building is moved to its own position from the text, which is absolute and
        // not relative to the base.
        if (!hasBuilding)
            base->RemoveBuilding();
        else if (engine::GameObject* building = base->m_building.get())
            building->transform().setPosition({bx, by, 0.0f});
    }
    return object;
}

// "a3" has no bits field, so its objects keep the default of gravity on; "a3+" reads the bits from
// the text.
template <bool kWithBits>
engine::GameObject* readPhysicsObject(RecordReader& r, scriptLevelItemTemplates& templates) {
    float x = 0, y = 0, scale = 0, rotation = 0;
    int type = 0, bits = PhysicsObjectTypeIds::MISC_BITS_USE_GRAVITY;
    r.readFloat(x, "x");
    r.readFloat(y, "y");
    r.readInt(type, "type");
    r.readFloat(scale, "scale");
    r.readFloat(rotation, "rotation");
    if (kWithBits)
        r.readInt(bits, "misc bits");
    if (r.failed())
        return nullptr;
    if (!Factory::HasPhysicsObjectTemplate(templates, type))
        return r.refuse("physics object type " + std::to_string(type) + " has no template");
    // Only the gravity and static bits are passed on; other bits in the number have no effect
    // here.
    return Factory::AddNewObject(Factory::ADD_PHYSICS_OBJECT, {x, y, 0.0f}, templates, type, scale, rotation,
                                 (bits & PhysicsObjectTypeIds::MISC_BITS_USE_GRAVITY) != 0,
                                 (bits & PhysicsObjectTypeIds::MISC_BITS_IS_STATIC) != 0);
}

// Position, type, scale and rotation go in through the factory, while depth and the two flips are
// set on the component afterwards. The flips are read as floats and stored unchanged.
engine::GameObject* readDecoration(RecordReader& r, scriptLevelItemTemplates& templates) {
    float x = 0, y = 0, depth = 0, scale = 0, rotation = 0, flipX = 0, flipY = 0;
    int type = 0;
    r.readFloat(x, "x");
    r.readFloat(y, "y");
    r.readInt(type, "type");
    r.readFloat(depth, "depth");
    r.readFloat(scale, "scale");
    r.readFloat(rotation, "rotation");
    r.readFloat(flipX, "flipX");
    r.readFloat(flipY, "flipY");
    if (r.failed())
        return nullptr;
    engine::GameObject* object =
        Factory::AddNewObject(Factory::ADD_DECORATION, {x, y, 0.0f}, templates, type, scale, rotation);
    scriptDecoration* decoration = object ? object->getComponent<scriptDecoration>() : nullptr;
    // The message names the type as ValidateType returns it, which may differ from the number in
    // the text.
    if (!decoration)
        return r.refuse("the scene has no template for decoration type " +
                        std::to_string(scriptDecoration::ValidateType(type)));
    decoration->m_depth = depth;
    decoration->m_flipX = flipX;
    decoration->m_flipY = flipY;
    return object;
}

struct TagEntry {
    std::string_view tag;
    Handler handler;
};

// Tags are compared as whole words, so "a0" never catches "a0+" and the order of the entries
// doesn't matter.
constexpr std::array<TagEntry, 14> kTags = {{
    {"cam", readCamera},
    {"scr", readScroll},
    {"gra", readGravity},
    {"bim", readBackground},
    {"bgm", readMusic},
    {"aA", readPolygon<true, true>},
    {"a0+", readPolygon<true, false>},
    {"a0", readPolygon<false, false>},
    {"a1", readSpawnPoint<false>},
    {"a1+", readSpawnPoint<true>},
    {"a2", readBase},
    {"a3", readPhysicsObject<false>},
    {"a3+", readPhysicsObject<true>},
    {"a4", readDecoration},
}};

}  // namespace

// Reads the one record at start. A null result can mean a settings record, a word that is no tag,
// or a failure; only the error text tells them apart. It is written on failure and not cleared on
// success, so callers pass an empty string each time.
engine::GameObject* scriptLevelString::ParseObjectFromArray(const Words& words, size_t start, size_t& next,
                                                            scriptLevelItemTemplates& templates,
                                                            std::string* error) {
    // Set before anything else, so next moves forward even for an unknown word or a failed record.
    // Because start is passed by value, a caller may use one variable for both, as
    // LoadLevelFromString does.
    next = start + 1;
    if (start >= words.size())
        return nullptr;
    const std::string_view tag = words[start];
    for (const TagEntry& entry : kTags) {
        if (entry.tag != tag)
            continue;
        RecordReader reader(words, start);
        engine::GameObject* object = entry.handler(reader, templates);
        if (reader.failed()) {
            if (error)
                *error = reader.error();
            return nullptr;
        }
        // Only the handler's reader knows where a record of variable length ends, so the next
        // record starts where it stopped.
        next = reader.position();
        return object;
    }
    // Not a tag: skipped.
    return nullptr;
}

// Runs through the words record by record and stops at the first error. Objects and settings from
// the records before it stay in the scene, and the music isn't started.
LevelLoadResult scriptLevelString::LoadLevelFromString(std::string_view data,
                                                       scriptLevelItemTemplates& templates) {
    LevelLoadResult result;
    const Words words = SplitLevelString(data);
    size_t i = 0;
    while (i < words.size()) {
        std::string error;
        const engine::GameObject* object = ParseObjectFromArray(words, i, i, templates, &error);
        if (!error.empty()) {
            result.ok = false;
            result.error = std::move(error);
            scriptMisc::DebugLog("Level load stopped: " + result.error);
            return result;
        }
        // Counts objects returned by the handlers: a polygon counts once whatever its number of
        // vertices, and settings records don't count.
        if (object)
            ++result.objectsCreated;
    }
    // Runs after the loop so that a "bgm" record anywhere in the text is honoured. Without one,
    // the id that was set before the load is played.
    StartLevelMusic(scriptEditorController::sm_bgmID);
    return result;
}

void scriptLevelString::StartLevelMusic(int bgmID) {
    scriptMisc::DebugLog("Level music " + std::to_string(bgmID) + " starts");
    scriptBGMManager::Play(bgmID);
}
