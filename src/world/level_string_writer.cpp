// Writing the scene as a level string.
#include <array>
#include <cmath>
#include <vector>

#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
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

std::string f2S(float v) {
    return scriptMisc::FloatToString(v, 3);
}

// The rotation as the engine reports it, 0 <= r < 360.
float normalizedRotation(float degrees) {
    // std::fmod keeps the sign of its input, so -90 stays -90 and is lifted to 270, while 450
    // becomes 90.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    // Adding 360 to a tiny negative angle such as -0.000001 rounds to exactly 360 in a float,
    // which would break the upper bound.
    return r >= 360.0f ? 0.0f : r;
}

// Joins fields, each followed by the separator.
class RecordWriter {
public:
    // The separator is held as a view, so its text must outlive the writer. As each field ends
    // with a separator, finished records can be joined by plain appending.
    explicit RecordWriter(std::string_view sep) : m_sep(sep) {}
    RecordWriter& word(std::string_view w) {
        m_text += w;
        m_text += m_sep;
        return *this;
    }
    RecordWriter& number(float v) { return word(f2S(v)); }
    RecordWriter& integer(int v) { return word(std::to_string(v)); }
    // Moves the text out, so this is the last call on a writer.
    std::string take() { return std::move(m_text); }

private:
    std::string_view m_sep;
    std::string m_text;
};

// Writes the "aA" form, with vertices as offsets from the polygon's position: for a polygon at
// (10, 20), a vertex at (13, 18) is written as 3 and -2, and the reader adds the position back.
// Fewer than three live vertices give an empty string, so such a polygon is left out of the level.
std::string polygonRecord(const scriptEditorPolygon& polygon, std::string_view sep) {
    const std::vector<scriptEditorPolygonVertex*> vertices = polygon.LiveVertices();
    if (vertices.size() < 3)
        return {};
    const engine::Vec3 p = polygon.transform().position();
    RecordWriter w(sep);
    w.word("aA").number(p.x).number(p.y).integer(polygon.m_type).number(polygon.m_depth);
    // The count comes from the same list as the pairs below. The reader relies on it to find the
    // end of the record, so the two must agree.
    w.integer(static_cast<int>(vertices.size()));
    for (const scriptEditorPolygonVertex* v : vertices) {
        const engine::Vec3 vp = v->transform().position();
        w.number(vp.x - p.x).number(vp.y - p.y);
    }
    return w.take();
}

}  // namespace

// The scene tag selects the record form, and the fields must follow the order in which the
// matching handler in the reader takes them. A null or dead object, an unknown tag or a missing
// component gives an empty string. Only the fullest forms are written ("a1+", "a3+", "aA"); the
// shorter ones are still accepted on reading.
std::string scriptLevelString::GetObjectAsString(engine::GameObject* object, std::string_view sep) {
    if (!object || !object->isAlive())
        return {};
    const engine::Vec3 p = object->transform().position();
    const std::string& tag = object->tag();
    RecordWriter w(sep);
    if (tag == SceneTags::TAG_POLYGON) {
        const auto* polygon = object->getComponent<scriptEditorPolygon>();
        return polygon ? polygonRecord(*polygon, sep) : std::string();
    }
    if (tag == SceneTags::TAG_SPAWN_POINT) {
        const auto* spawn = object->getComponent<scriptSpawnPoint>();
        if (!spawn)
            return {};
        return w.word("a1+").number(p.x).number(p.y).integer(spawn->m_type).take();
    }
    if (tag == SceneTags::TAG_DECORATION) {
        const auto* d = object->getComponent<scriptDecoration>();
        if (!d)
            return {};
        w.word("a4").number(p.x).number(p.y).integer(d->m_type).number(d->m_depth).number(d->m_scale);
        w.number(normalizedRotation(object->transform().rotation())).number(d->m_flipX).number(d->m_flipY);
        return w.take();
    }
    if (tag == SceneTags::TAG_BASE) {
        const auto* base = object->getComponent<scriptBase>();
        if (!base)
            return {};
        w.word("a2").number(p.x).number(p.y).integer(base->m_type).number(base->m_scale);
        // The reader expects two more numbers after any marker except "!b", so "b" must be
        // followed by both coordinates. They are the building's own position, not an offset.
        if (const engine::GameObject* building = base->m_building.get()) {
            const engine::Vec3 b = building->transform().position();
            w.word("b").number(b.x).number(b.y);
        } else {
            w.word("!b");
        }
        return w.take();
    }
    if (tag == SceneTags::TAG_PHYSICS_OBJECT) {
        auto* po = object->getComponent<scriptEditorPhysicsObject>();
        if (!po)
            return {};
        // Runs before the type, scale, rotation and bits are read, so any change it makes to them
        // is what gets written.
        po->PrepareForSave();
        w.word("a3+").number(p.x).number(p.y).integer(po->m_type).number(po->m_scale);
        w.number(normalizedRotation(object->transform().rotation())).integer(po->GetMiscBits());
        return w.take();
    }
    return {};
}

// The level-wide settings come first, then the objects. With ';' as separator the text always
// splits on ';' when it is read back.
std::string scriptLevelString::GetLevelAsString(scriptLevelItemTemplates& templates) {
    RecordWriter w(";");
    // A scene without a level camera has no camera to record; the level keeps whatever
    // camera the loading scene has.
    if (const scriptLevelCamera* camera = templates.FirstCamera()) {
        const engine::Vec3 c = camera->transform().position();
        w.word("cam").number(c.x).number(c.y).number(camera->m_orthographicSize);
    }
    // Written as 1 or 0; the reader takes any non-zero value as true.
    w.word("scr")
        .integer(scriptEditorController::sm_scrollX ? 1 : 0)
        .integer(scriptEditorController::sm_scrollY ? 1 : 0);
    // Gravity goes through GravityToString instead of number(), so it keeps seven significant
    // digits and not the format used for the other numbers.
    w.word("gra").word(GravityToString(scriptEditorController::sm_gravity));
    w.word("bim").integer(scriptEditorController::sm_backgroundID);
    w.word("bgm").integer(scriptEditorController::sm_bgmID);
    std::string text = w.take();

    // This order is the order of the records in the text, and so the order in which a load creates
    // the objects. Objects with other tags aren't saved; polygon vertices are written inside their
    // polygon's record.
    static constexpr std::array<std::string_view, 5> kWrittenTags = {
        SceneTags::TAG_SPAWN_POINT, SceneTags::TAG_BASE, SceneTags::TAG_PHYSICS_OBJECT,
        SceneTags::TAG_POLYGON, SceneTags::TAG_DECORATION};
    std::vector<engine::GameObject*> objects;
    for (std::string_view tag : kWrittenTags) {
        // The list is reused between tags and emptied first, so no object from the previous tag
        // can be written twice.
        objects.clear();
        templates.engine().findObjectsWithTag(tag, objects);
        for (engine::GameObject* object : objects)
            text += GetObjectAsString(object, ";");
    }
    return text;
}
