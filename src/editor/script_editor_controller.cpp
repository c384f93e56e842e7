// The editor's frame: pointer, modes, pending adds, dragging, panning and zooming.
#include "editor/script_editor_controller.h"

#include <algorithm>
#include <cmath>

#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "editor/script_editor_ui.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "world/script_base.h"
#include "world/script_collision_transmitter.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_camera.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_object_factory.h"
#include "world/script_level_string.h"

namespace {

// Gamepad button 2 presses like the mouse's left button.
constexpr engine::KeyCode kPadPointerButton = engine::gamepadButton(0, 2);
// An axis has to go beyond this to pan; exactly 0.2 still counts as rest. The same limit decides
// whether the gamepad sticks are used or the keyboard is read instead.
constexpr float kPanAxisDeadZone = 0.2f;
constexpr int kHandleDrawOrder = 6000;
constexpr const char* kHandleName = "VertexHandle";

// Built on the first call and shared by the handles after that. The outer circle has radius 1, so
// the scale that updateVertexHandles sets is the handle's radius.
std::shared_ptr<engine::Mesh> handleMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        engine::appendCircle(*m, {0, 0}, 1.0f, {0.05f, 0.05f, 0.08f, 1.0f}, 20);
        engine::appendCircle(*m, {0, 0}, 0.7f, {1.0f, 0.85f, 0.3f, 1.0f}, 20);
        m->recalculateBounds();
        return m;
    }();
    return mesh;
}

}  // namespace

// May be null. update returns early in that case, which is why pollPanning, runPanDrag and
// pinchZoom use the result without a check; call them from there.
engine::Input* scriptEditorController::input() const {
    return engine().service<engine::Input>();
}

void scriptEditorController::awake() {
    sm_this = this;
    // The contest form's text fields report here.
    addMessageHandler("OnSubmitToContestName",
                      [](const engine::MessageArg& a) { sm_submitToContestName = engine::messageText(a); });
    addMessageHandler("OnSubmitToContestEMail",
                      [](const engine::MessageArg& a) { sm_submitToContestEMail = engine::messageText(a); });
    addMessageHandler("OnSubmitToContestLevelName", [](const engine::MessageArg& a) {
        sm_submitToContestLevelName = engine::messageText(a);
    });
}

void scriptEditorController::onDestroy() {
    // Another controller may have registered itself in the meantime; its pointer must not be wiped
    // by this one going away.
    if (sm_this == this)
        sm_this = nullptr;
    m_contestRequest.cancel();
}

// An empty title keeps the title already shown, so a step within a mode can change the text alone.
void scriptEditorController::SetNote(const std::string& title, const std::string& text) {
    m_noteText = text;
    if (!title.empty())
        m_noteTitle = title;
}

void scriptEditorController::Release() {
    m_guiButtonPressed = GUI_BUTTON_NONE;
    m_mouseInsideGUIButton = false;
}

void scriptEditorController::DeSelect() {
    SetNote("SELECT MODE", "Touch on the object you want to select");
    m_mode = MODE_SELECT;
    // Before the reset below: the handles are found through the selection, and once it is empty
    // they could no longer be hidden.
    setHandlesVisible(m_selectedObject.get(), false);
    m_selectedObject.reset();
    m_movingObject.reset();
}

// Accepts a polygon object or one of its vertices and gives the polygon. Null, dead and unrelated
// objects give null, so callers can pass a selection unchecked. A land is not resolved here;
// GetObjectUnderMouse does that.
scriptEditorPolygon* scriptEditorController::polygonOf(engine::GameObject* object) {
    if (!object || !object->isAlive())
        return nullptr;
    if (auto* polygon = object->getComponent<scriptEditorPolygon>())
        return polygon;
    if (auto* vertex = object->getComponent<scriptEditorPolygonVertex>())
        return vertex->m_polygon.get();
    return nullptr;
}

void scriptEditorController::setHandlesVisible(engine::GameObject* object, bool show) {
    if (scriptEditorPolygon* polygon = polygonOf(object))
        polygon->SetVerticesVisibility(show);
}

void scriptEditorController::SelectObject(engine::GameObject* t) {
    // Going from a vertex to its own polygon, or to a sibling vertex, compares equal and leaves
    // the handles alone. The old ones are hidden just when the polygon really changes.
    if (polygonOf(m_selectedObject.get()) != polygonOf(t))
        setHandlesVisible(m_selectedObject.get(), false);
    setHandlesVisible(t, true);
    m_selectedObject = t;
}

// Empties the scene of level objects. Without deselect the mode, the note and the clone stage stay
// as they are, so the level can be replaced while the user goes on working.
void scriptEditorController::ClearLevel(bool deselect) {
    static constexpr std::string_view kTags[] = {SceneTags::TAG_POLYGON,        SceneTags::TAG_POLYGON_VERTEX,
                                                 SceneTags::TAG_SPAWN_POINT,    SceneTags::TAG_BASE,
                                                 SceneTags::TAG_BASE_BUILDING,  SceneTags::TAG_LAND,
                                                 SceneTags::TAG_PHYSICS_OBJECT, SceneTags::TAG_EFFECT,
                                                 SceneTags::TAG_DECORATION,     SceneTags::TAG_RUBBLE};
    std::vector<engine::GameObject*> objects;
    for (std::string_view tag : kTags)
        engine().findObjectsWithTag(tag, objects, true);
    // The list is gathered in full before anything is destroyed. Destroying one object can take
    // others in the list with it, so each is checked for being alive first.
    for (engine::GameObject* o : objects)
        if (o->isAlive())
            engine().destroyImmediate(o);
    m_movingObject.reset();
    // Drops a queued add, which would otherwise put its object into the emptied level some frames
    // later.
    m_addObjectDelay = -1;
    if (deselect) {
        m_selectedObject.reset();
        m_mode = MODE_SELECT;
        m_adding = ADD_NONE;
        m_cloneMode = 0;
        SetNote("HELLO", "Welcome to Editor");
    }
}

// The level camera's size comes first because followCamera copies it onto the real camera. The
// real camera is asked when there is no level camera, and ZOOM_MIN stands in when there is
// neither.
float scriptEditorController::ViewHalfHeight() const {
    if (const scriptLevelCamera* c = m_levelCamera.get())
        return c->m_orthographicSize;
    return m_camera ? m_camera->orthographicSize() : ZOOM_MIN;
}

// A positive adder shows more of the level, a negative one less. Both cameras are set: the real
// one so that conversions in this frame use the new size, the level camera because followCamera
// would otherwise put the old size back.
void scriptEditorController::CameraZoom(float zoomAdder) {
    const float size = std::clamp(ViewHalfHeight() + zoomAdder, ZOOM_MIN, ZOOM_MAX);
    if (scriptLevelCamera* c = m_levelCamera.get())
        c->m_orthographicSize = size;
    if (engine::Camera* camera = m_camera.get())
        camera->setOrthographicSize(size);
}

void scriptEditorController::CameraZoomAbout(float zoomAdder, engine::Vec2 pixel) {
    engine::Camera* camera = m_camera.get();
    if (!camera) {
        CameraZoom(zoomAdder);
        return;
    }
    // Keeps the world point under the pixel in place. If x = 120 lay there before the zoom and x =
    // 100 after it, the camera moves by +20 and 120 is under the pixel again. This needs
    // CameraZoom to change the real camera at once.
    const engine::Vec3 before = camera->screenToWorld(pixel, 0.0f);
    CameraZoom(zoomAdder);
    const engine::Vec3 after = camera->screenToWorld(pixel, 0.0f);
    engine::Transform& t = camera->transform();
    const engine::Vec3 p = t.position();
    t.setPosition({p.x + before.x - after.x, p.y + before.y - after.y, p.z});
}

engine::Vec2 scriptEditorController::GetPointerPosition() const {
    const engine::Input* in = input();
    return in ? in->mousePosition() : engine::Vec2{};
}

engine::Vec2 scriptEditorController::GetMouseOnEditorPlane() const {
    const engine::Camera* camera = m_camera.get();
    return camera ? camera->screenToWorld(GetPointerPosition(), 0.0f).xy() : engine::Vec2{};
}

// The view is twice the half height tall: a half height of 300 on a screen 600 pixels high gives 1
// unit per pixel. Without a camera or a screen height it returns 1, which avoids a division by
// zero.
float scriptEditorController::unitsPerPixel() const {
    const engine::Camera* camera = m_camera.get();
    const int h = camera ? camera->screenHeight() : 0;
    return h > 0 ? 2.0f * ViewHalfHeight() / static_cast<float>(h) : 1.0f;
}

bool scriptEditorController::IsHandledExternally(int iD) {
    return std::find(sm_handledExternally.begin(), sm_handledExternally.end(), iD) !=
           sm_handledExternally.end();
}

// Just records the button. It acts later in update, which runs it as held until Release or the end
// of a keyboard pan sets GUI_BUTTON_NONE.
void scriptEditorController::PressButton(int iD, bool value) {
    m_guiButtonPressed = iD;
    m_guiButtonBool = value;
}

// ---------------------------------------------------------------- each frame

void scriptEditorController::update() {
    // Ahead of the ControlsDisabled check, so an answer is still picked up while a window is open.
    pollContestAnswer();
    // 1. the panel shows the selection and the note, also while a window is open (opening
    // one deselects, and the contest's answer may come meanwhile)
    if (scriptEditorUI* ui = m_editorUI.get())
        ui->UpdateSelectedObject(m_selectedObject.get(), m_noteTitle, m_noteText);
    if (ControlsDisabled)
        return;
    engine::Input* in = input();
    if (!in)
        return;

    // 2. press and release of the pointer
    const bool pressed = in->getMouseButtonDown(0) || in->getKeyDown(kPadPointerButton);
    const bool released = in->getMouseButtonUp(0) || in->getKeyUp(kPadPointerButton);
    // Press and release last one frame; this flag bridges the frames between. Release is handled
    // second, so a press and release within one frame end as not held.
    if (pressed)
        m_mousePressedDown = true;
    if (released)
        m_mousePressedDown = false;

    // 3. the selection feeds the next new physics object and takes the depth slider
    if (engine::GameObject* selected = m_selectedObject.get()) {
        // Remembered so that the next physics object added has the type and scale of the one
        // selected last.
        if (auto* po = selected->getComponent<scriptEditorPhysicsObject>()) {
            m_previousPhysicsObjectType = po->m_type;
            m_previousPhysicsObjectScale = po->m_scale;
        } else if (auto* polygon = selected->getComponent<scriptEditorPolygon>()) {
            // The slider's value goes to the selection here, and mirrorSelection copies the other
            // way in step 8. An object picked in step 7 has therefore passed its own depth to
            // sm_depth before this line sees it in the next frame. With the steps swapped, a new
            // selection would take over the depth of the old one.
            if (polygon->m_depth != sm_depth) {
                polygon->m_depth = sm_depth;
                NoteEdit();
            }
        } else if (auto* decoration = selected->getComponent<scriptDecoration>()) {
            if (decoration->m_depth != sm_depth) {
                decoration->m_depth = sm_depth;
                NoteEdit();
            }
        }
    }

    // 4. dragging
    if (engine::GameObject* moving = m_movingObject.get()) {
        if (!released) {
            MoveToNewPosition(*moving, GetMouseOnEditorPlane());
        } else {
            // The object stays where the last held frame put it. m_mousePressedDown is already
            // false in this frame, so the select mode in step 7 cannot grab it again.
            m_movingObject.reset();
        }
    }

    // 5. the pending add
    runPendingAdd();

    // 6. keyboard and gamepad panning
    if (!m_mouseInsideGUIButton)
        pollPanning();
    runDesktopKeys();
    if (ControlsDisabled)  // a key may have opened a window
        return;

    // 7. the pointer by mode, or the held button
    if (m_guiButtonPressed == GUI_BUTTON_NONE || IsHandledExternally(m_guiButtonPressed)) {
        // A second finger means a pinch, so it must not also select, add or delete. Buttons listed
        // as handled externally do not block the pointer; other buttons go to runHeldButton
        // instead.
        if (in->touchCount() <= 1 && !m_mouseInsideGUIButton)
            handlePointerByMode(pressed);
    } else {
        runHeldButton();
    }

    // 8. the selection's values into the panel
    mirrorSelection();

    // 9. Delete held: whatever is under the pointer goes
    if (in->getKey(engine::KeyCode::Delete) && !m_mouseInsideGUIButton)
        if (engine::GameObject* under = GetObjectUnderMouse(true))
            DeleteObject(under);

    // 10. light and background follow the camera
    followCamera();
    // 11. pinch zoom
    pinchZoom();
    runPanDrag();
    // After the wheel and the pinch, so the handles are sized for the view this frame ends with.
    updateVertexHandles();

    // Waiting until nothing is held turns a whole drag, or a long press on a scale button, into
    // one undo step instead of one per frame.
    if (m_editPending && !anyEditHeld())
        CommitUndoStep();
}

// An edit made by a press also counts as held until the pointer is let go. The four buttons listed
// change the selection continuously; other buttons do not hold back the undo step.
bool scriptEditorController::anyEditHeld() const {
    if (m_mousePressedDown || m_movingObject)
        return true;
    switch (m_guiButtonPressed) {
        case GUI_BUTTON_SCALE_UP:
        case GUI_BUTTON_SCALE_DOWN:
        case GUI_BUTTON_ROTATE_LEFT:
        case GUI_BUTTON_ROTATE_RIGHT:
            return true;
        default:
            return false;
    }
}

// Negative means nothing is queued. The wait gives a press time to turn out to be something else:
// a mode change, a GUI button or the pointer entering a button during it cancels the add.
void scriptEditorController::runPendingAdd() {
    if (m_addObjectDelay < 0)
        return;
    if (m_mode != MODE_ADD || m_guiButtonPressed != GUI_BUTTON_NONE || m_mouseInsideGUIButton) {
        m_addObjectDelay = -1;
        return;
    }
    // A delay of 2 goes to 1 in the next frame, to 0 in the one after, and the object appears in
    // the third.
    if (m_addObjectDelay > 0) {
        --m_addObjectDelay;
        return;
    }
    m_addObjectDelay = -1;
    addPendingObject();
}

void scriptEditorController::addPendingObject() {
    scriptLevelItemTemplates* templates = m_templates.get();
    if (!templates)
        return;
    const engine::Vec3 pos{m_addObjectPos.x, m_addObjectPos.y, 0.0f};
    // New objects take the type and scale remembered from the physics object selected last.
    auto add = [&](int kind) {
        return scriptLevelObjectFactory::AddNewObject(kind, pos, *templates, m_previousPhysicsObjectType,
                                                      m_previousPhysicsObjectScale, 0.0f, true, false);
    };
    if (m_addObjectType == ADD_POLYGON_VERTEX) {
        // A vertex cannot stand alone. With no polygon in the selection, one is created at the
        // same position and selected, and the lookup below then finds it.
        if (!polygonOf(m_selectedObject.get())) {
            engine::GameObject* polygon = add(ADD_POLYGON);
            if (!polygon)
                return;
            SelectObject(polygon);
        }
        scriptEditorPolygon* polygon = polygonOf(m_selectedObject.get());
        engine::GameObject* vertexObject = add(ADD_POLYGON_VERTEX);
        auto* vertex = vertexObject ? vertexObject->getComponent<scriptEditorPolygonVertex>() : nullptr;
        if (!polygon || !vertex)
            return;
        // The vertex must belong to the polygon before the mesh is rebuilt, or the new outline
        // would lack it.
        polygon->AddVertex(*vertex, true);
        polygon->RecreateMesh();
        SetNote("", "Now place the other vertices");
        NoteEdit();
        return;
    }
    engine::GameObject* object = add(m_addObjectType);
    if (!object)
        return;
    NoteEdit();
    // After the polygon itself, the following presses place its vertices, so the kind to add
    // changes here without the user choosing it.
    if (m_addObjectType == ADD_POLYGON) {
        m_adding = ADD_POLYGON_VERTEX;
        SelectObject(object);
        SetNote("", "Now place the vertices");
    }
}

void scriptEditorController::handlePointerByMode(bool pressed) {
    switch (m_mode) {
        case MODE_SELECT:
            handleSelectMode(pressed);
            break;
        case MODE_ADD:
            handleAddMode(pressed);
            break;
        case MODE_DELETE:
            if (pressed)
                DeleteObject(GetObjectUnderMouse(true));
            break;
        case MODE_CLONE:
            handleCloneMode(pressed);
            break;
        default:
            break;
    }
}

// A press picks or deselects. In later frames, while the pointer is held, the selection becomes
// the moving object once the pointer has travelled far enough, and update drags it from the next
// frame on.
void scriptEditorController::handleSelectMode(bool pressed) {
    if (pressed) {
        engine::GameObject* picked = GetObjectUnderMouse(true);
        // With vertex adding on, pressing a second vertex of the same polygon asks for a new one
        // between the selected vertex and the pressed one. It has to run before SelectObject
        // below, which replaces the first of the pair.
        if (sm_addVertices && picked && m_selectedObject && picked != m_selectedObject.get()) {
            auto* a = picked->getComponent<scriptEditorPolygonVertex>();
            auto* b = m_selectedObject->getComponent<scriptEditorPolygonVertex>();
            if (a && b && a->m_polygon && a->m_polygon.get() == b->m_polygon.get())
                if (scriptLevelItemTemplates* templates = m_templates.get())
                    if (a->m_polygon->CreateNewVertex(*b, *a, templates->m_polygonVertexTemplate))
                        NoteEdit();
        }
        if (picked)
            SelectObject(picked);
        else
            DeSelect();
        // The drag distance is measured from here, in screen pixels, so the threshold feels the
        // same at any zoom.
        m_selectionMousePos = GetPointerPosition();
        SetNote("SELECT MODE", picked ? "Object selected" : "Touch on the object you want to select");
        return;
    }
    if (!m_mousePressedDown)
        return;
    if (!m_selectedObject) {
        // A finger slid from empty space onto an object grabs it.
        if (engine::GameObject* picked = GetObjectUnderMouse(true)) {
            SelectObject(picked);
            m_movingObject = picked;
            SetNote("", "Object selected");
        }
        return;
    }
    if (!m_movingObject) {
        // Small jitter during a click must not move the object. The squares are compared to save
        // the root: a move of 3 and 4 pixels gives 25, set against the threshold squared.
        const engine::Vec2 d = GetPointerPosition() - m_selectionMousePos;
        if (d.x * d.x + d.y * d.y > DRAG_THRESHOLD_PIXELS * DRAG_THRESHOLD_PIXELS)
            m_movingObject = m_selectedObject;
    }
}

void scriptEditorController::handleAddMode(bool pressed) {
    if (!pressed)
        return;
    engine::GameObject* picked = GetObjectUnderMouse(m_addObjectType != ADD_POLYGON_VERTEX);
    // Pressing an existing object selects it and leaves the add mode, so nothing is placed on top
    // of it.
    if (picked) {
        SelectObject(picked);
        m_mode = MODE_SELECT;
        SetNote("", "Object selected");
        return;
    }
    // Stored now because the object is created some frames later, when the pointer may have moved
    // on.
    m_addObjectPos = GetMouseOnEditorPlane();
    m_addObjectDelay = ADD_OBJECT_DELAY_FRAMES;
    m_addObjectType = m_adding;
}

// Works in two stages. At 0 a press chooses the source and stores its record; at 1 a press on
// empty space creates a clone. The stage stays at 1 after that, so further presses make further
// clones.
void scriptEditorController::handleCloneMode(bool pressed) {
    if (!pressed)
        return;
    engine::GameObject* picked = GetObjectUnderMouse(true);
    if (m_cloneMode == 0) {
        if (!picked)
            return;
        SelectObject(picked);
        m_clonedObjectString = scriptLevelString::GetObjectAsString(picked, LEVEL_DATA_SEPARATOR);
        // The stage stays 0, so the next press can choose another source.
        if (m_clonedObjectString.empty()) {
            SetNote("", "Error! The object cannot be cloned. Please try another one...");
            return;
        }
        SetNote("", "Now touch on the screen where you want a clone to appear");
        m_cloneMode = 1;
        return;
    }
    if (picked) {
        SelectObject(picked);
        m_mode = MODE_SELECT;
        SetNote("SELECT MODE", "Object selected");
        return;
    }
    // The selection's record again, so a moved or changed source clones as it is now.
    const std::string record =
        scriptLevelString::GetObjectAsString(m_selectedObject.get(), LEVEL_DATA_SEPARATOR);
    // An empty record, as when the source can no longer be written out, keeps the one stored
    // earlier and cloning can go on.
    if (!record.empty())
        m_clonedObjectString = record;
    scriptLevelItemTemplates* templates = m_templates.get();
    if (!templates || m_clonedObjectString.empty())
        return;
    const engine::Vec2 at = GetMouseOnEditorPlane();
    if (scriptLevelString::CreateCloneFromString(m_clonedObjectString, {at.x, at.y, 0.0f}, *templates))
        NoteEdit();
}

// Puts the object's origin on the point, keeps its z, and then updates whatever depends on the
// position: a polygon, a vertex's offset or a base's building.
void scriptEditorController::MoveToNewPosition(engine::GameObject& object, engine::Vec2 point) {
    engine::Transform& t = object.transform();
    const engine::Vec3 old = t.position();
    // A drag calls this every frame. Leaving early while the pointer rests keeps a still object
    // from counting as an edit.
    if (old.x == point.x && old.y == point.y)
        return;
    t.setPosition({point.x, point.y, old.z});
    NoteEdit();
    if (auto* polygon = object.getComponent<scriptEditorPolygon>()) {
        polygon->UpdateChanges();
    } else if (auto* vertex = object.getComponent<scriptEditorPolygonVertex>()) {
        vertex->RecalculateOffset(true);
    } else if (auto* base = object.getComponent<scriptBase>()) {
        // The building is a separate object and moves by the same difference: a base going from x
        // = 10 to 15 takes a building at 12 to 17.
        if (engine::GameObject* building = base->m_building.get()) {
            const engine::Vec3 b = building->transform().position();
            building->transform().setPosition({b.x + point.x - old.x, b.y + point.y - old.y, b.z});
        }
    }
}

void scriptEditorController::DeleteObject(engine::GameObject* object) {
    // Null is expected: the delete mode passes on whatever is under the pointer, and a press on
    // empty space must not count as an edit.
    if (!object || !object->isAlive())
        return;
    if (auto* polygon = object->getComponent<scriptEditorPolygon>()) {
        polygon->Reset();
    } else if (auto* vertex = object->getComponent<scriptEditorPolygonVertex>()) {
        if (scriptEditorPolygon* polygon = vertex->m_polygon.get()) {
            // Order matters: detach the vertex, destroy it, then rebuild the mesh from those that
            // remain. Clearing object afterwards keeps the code below from destroying it again. A
            // vertex without a polygon skips this and is destroyed like other objects.
            polygon->RemoveVertex(*vertex);
            engine().destroyImmediate(object);
            polygon->RecreateMesh();
            object = nullptr;
        }
    }
    if (object && m_selectedObject.get() == object)
        m_selectedObject.reset();
    if (m_movingObject.get() == object)
        m_movingObject.reset();
    if (object)
        engine().destroyImmediate(object);
    NoteEdit();
}

// ---------------------------------------------------------------- picking

engine::GameObject* scriptEditorController::GetObjectUnderMouse(bool processLands) {
    const engine::Vec2 world = GetMouseOnEditorPlane();
    // Reach is given in pixels and turned into world units, so a mark is equally easy to hit at
    // any zoom.
    const float upp = unitsPerPixel();

    // Vertex handles and spawn points are small marks drawn above everything: the nearest one
    // within reach of the pointer wins.
    engine::GameObject* mark = nullptr;
    float best = HANDLE_PICK_PIXELS * upp;
    best *= best;
    std::vector<engine::GameObject*> objects;
    engine().findObjectsWithTag(SceneTags::TAG_POLYGON_VERTEX, objects);
    // A vertex whose handle is hidden cannot be seen, so it must not catch the press.
    std::erase_if(objects, [](engine::GameObject* o) {
        const auto* v = o->getComponent<scriptEditorPolygonVertex>();
        return !v || !v->m_handleVisible;
    });
    // The next search adds to the same list, so indices below this count are vertices and the rest
    // are spawn points.
    const size_t vertexCount = objects.size();
    engine().findObjectsWithTag(SceneTags::TAG_SPAWN_POINT, objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        engine::GameObject* o = objects[i];
        const engine::Vec2 d = o->transform().position().xy() - world;
        float reach = best;
        if (i >= vertexCount) {  // spawn points: their marker or the handle reach
            const float r = std::max(HANDLE_PICK_PIXELS * upp, 60.0f);
            reach = std::min(reach, r * r);
            // Once a vertex handle is within reach, a spawn point cannot replace it, even one
            // nearer to the pointer.
            if (mark && mark->compareTag(SceneTags::TAG_POLYGON_VERTEX))
                continue;
        }
        const float d2 = d.x * d.x + d.y * d.y;
        // The first mark may lie exactly at the limit; a later one has to be strictly nearer, so
        // of two at equal distance the earlier stays.
        if (d2 <= reach && (!mark || d2 < best)) {
            mark = o;
            best = d2;
        }
    }
    if (mark)
        return mark;

    engine::PhysicsScene& physics = engine::PhysicsScene::of(engine());
    std::vector<engine::OverlapHit> hits;
    engine::QueryFilter filter;
    // Objects whose colliders are triggers can be picked as well.
    filter.includeTriggers = true;
    physics.world().overlapPoint(world, hits, filter);
    engine::GameObject* winner = nullptr;
    float winnerZ = 0.0f;
    int winnerOrder = 0;
    std::vector<engine::MeshRenderer*> renderers;
    // Gives the highest drawing order among the visible renderers of the object and its children.
    // shown tells an object with nothing visible apart from one whose order is 0.
    auto drawOrderOf = [&](engine::GameObject& o, bool& shown) {
        renderers.clear();
        o.getComponentsInChildren(renderers);
        int order = 0;
        shown = false;
        for (engine::MeshRenderer* r : renderers)
            if (r->enabled() && r->visible()) {
                shown = true;
                order = std::max(order, r->materials().empty() ? 0 : r->materials().front().drawOrder);
            }
        return order;
    };
    for (const engine::OverlapHit& hit : hits) {
        engine::Collider* collider = physics.collider(hit.collider);
        if (!collider)
            continue;
        engine::GameObject* o = &collider->gameObject();
        // The collider that was hit belongs to a helper object. The press is meant for the level
        // object it reports to or, failing that, for its parent.
        if (o->compareTag(SceneTags::TAG_COLLISION_TRANSMITTER)) {
            if (scriptEditorPhysicsObject* parent = scriptCollisionTransmitter::LevelObjectOf(o))
                o = &parent->gameObject();
            else if (o->parent())
                o = o->parent();
        }
        bool shown = false;
        const int order = drawOrderOf(*o, shown);
        // An object with nothing visible must not win over one the user can see.
        if (!shown)
            continue;
        const float z = o->transform().position().z;
        const bool layered =
            (o->compareTag(SceneTags::TAG_LAND) || o->compareTag(SceneTags::TAG_DECORATION)) && winner &&
            (winner->compareTag(SceneTags::TAG_LAND) || winner->compareTag(SceneTags::TAG_DECORATION));
        // Nearest first (the camera looks along +z); land and decorations at one depth go by
        // drawing order, the one drawn later on top.
        const bool tie = std::fabs(z - winnerZ) <= 0.001f;
        // With z 5.0 and 5.0005 the depths tie. Between two lands or decorations order 20 then
        // beats 10, and equal orders go to the later hit. For other pairs a tie keeps the earlier
        // winner.
        if (!winner || (!tie && z < winnerZ) || (tie && layered && order >= winnerOrder)) {
            winner = o;
            winnerZ = z;
            winnerOrder = order;
        }
    }
    if (winner && winner->compareTag(SceneTags::TAG_LAND)) {
        // Gives nothing even if another object lies beneath the land, so the caller treats the
        // spot as empty.
        if (!processLands)
            return nullptr;
        // A land is generated from its polygon, and the polygon is what the editor selects, moves
        // and deletes. A land that no polygon claims is returned itself below.
        objects.clear();
        engine().findObjectsWithTag(SceneTags::TAG_POLYGON, objects);
        for (engine::GameObject* o : objects)
            if (auto* polygon = o->getComponent<scriptEditorPolygon>())
                if (polygon->m_land.get() == winner)
                    return o;
    }
    return winner;
}

// ---------------------------------------------------------------- camera and input

void scriptEditorController::pollPanning() {
    const engine::Input* in = input();
    // The sticks come first; the keyboard is read when both stick axes are at rest. The result is
    // stored as a pressed arrow button, so panning from here and from the GUI takes the same route
    // in update.
    float h = in->getAxis("Joy1 - Axis4");
    float v = -in->getAxis("Joy1 - Axis5");
    if (std::fabs(h) <= kPanAxisDeadZone && std::fabs(v) <= kPanAxisDeadZone) {
        // Ctrl+S and friends are not pans.
        const bool ctrl =
            in->getKey(engine::KeyCode::LeftControl) || in->getKey(engine::KeyCode::RightControl);
        h = ctrl ? 0.0f : in->getAxis("Keyboard - Horizontal");
        v = ctrl ? 0.0f : in->getAxis("Keyboard - Vertical");
    }
    const bool active = std::fabs(h) > kPanAxisDeadZone || std::fabs(v) > kPanAxisDeadZone;
    // One button can be held at a time. The vertical test runs second, so on a diagonal up or down
    // wins over left or right.
    if (std::fabs(h) > kPanAxisDeadZone)
        m_guiButtonPressed = h < 0.0f ? GUI_BUTTON_LEFT : GUI_BUTTON_RIGHT;
    if (std::fabs(v) > kPanAxisDeadZone)
        m_guiButtonPressed = v < 0.0f ? GUI_BUTTON_DOWN : GUI_BUTTON_UP;
    // Clears the button once, in the frame the axes come to rest. Clearing it whenever the axes
    // are idle would also cancel a button held in the GUI.
    if (!active && m_lastFrameKeyboardPressed)
        m_guiButtonPressed = GUI_BUTTON_NONE;
    m_lastFrameKeyboardPressed = active;
}

void scriptEditorController::runPanDrag() {
    const engine::Input* in = input();
    engine::Camera* camera = m_camera.get();
    if (!camera)
        return;
    const bool held = in->getMouseButton(1) || in->getMouseButton(2);
    if (!held) {
        m_panDragging = false;
    } else {
        const engine::Vec3 under = camera->screenToWorld(GetPointerPosition(), 0.0f);
        // A pan has to start with a press outside the GUI. Sliding off a button with the mouse
        // button already down does not start one.
        if (!m_panDragging && !m_mouseInsideGUIButton &&
            (in->getMouseButtonDown(1) || in->getMouseButtonDown(2))) {
            m_panDragging = true;
            m_panDragWorld = under;
        } else if (m_panDragging) {
            engine::Transform& t = camera->transform();
            const engine::Vec3 p = t.position();
            // Moves the camera so that the world point grabbed at the start is under the pointer
            // again: grabbed at x = 50, now over 45, the camera goes +5. The grabbed point stays
            // fixed for the whole drag, so errors do not add up.
            t.setPosition({p.x + m_panDragWorld.x - under.x, p.y + m_panDragWorld.y - under.y, p.z});
        }
    }
    const float wheel = in->mouseWheel().y;
    // A tenth of the current half height per wheel unit, so zooming feels even at any size: at
    // 300, one unit forward changes it by -30.
    if (wheel != 0.0f && !m_mouseInsideGUIButton)
        CameraZoomAbout(-wheel * 0.1f * ViewHalfHeight(), GetPointerPosition());
}

void scriptEditorController::followCamera() {
    engine::Camera* camera = m_camera.get();
    if (!camera)
        return;
    // The level camera's size is the leading one; a change made there reaches the real camera
    // here.
    if (scriptLevelCamera* level = m_levelCamera.get())
        if (camera->orthographicSize() != level->m_orthographicSize)
            camera->setOrthographicSize(level->m_orthographicSize);
    const engine::Vec3 c = camera->transform().position();
    if (engine::GameObject* light = m_light.get()) {
        const engine::Vec3 l = light->transform().position();
        light->transform().setPosition({c.x, c.y, l.z});
    }
    if (engine::GameObject* background = m_cameraBackground.get()) {
        const engine::Vec3 b = background->transform().position();
        // The background follows at 0.3 of the camera's movement, which makes it look further
        // away: with the camera at x = 1000 it stands at 300. The light follows fully. Both keep
        // their own z.
        background->transform().setPosition({c.x * 0.3f, c.y * 0.3f, b.z});
    }
}

void scriptEditorController::pinchZoom() {
    const engine::Input* in = input();
    if (in->touchCount() != 2)
        return;
    const engine::Touch a = in->touch(0), b = in->touch(1);
    // The distance is compared just in frames where both fingers moved; otherwise a frame is
    // skipped without harm, as nothing is carried over between frames.
    if (a.phase != engine::TouchPhase::Moved || b.phase != engine::TouchPhase::Moved)
        return;
    const engine::Vec2 now = a.position - b.position;
    // Taking off each finger's delta gives its position one step earlier, so no state has to be
    // kept.
    const engine::Vec2 before = (a.position - a.delta) - (b.position - b.delta);
    const float d1 = std::sqrt(now.x * now.x + now.y * now.y);
    const float d0 = std::sqrt(before.x * before.x + before.y * before.y);
    // Spreading the fingers zooms in: from 200 to 220 pixels apart gives -40 on the half height.
    CameraZoom((d1 - d0) * -2.0f);
}

// Sizes the handles of the selected polygon, or of the polygon the selected vertex belongs to, and
// creates those still missing.
void scriptEditorController::updateVertexHandles() {
    scriptEditorPolygon* polygon = polygonOf(m_selectedObject.get());
    if (!polygon)
        return;
    // Fixed in pixels: zooming out to twice the units per pixel doubles the scale, and the handle
    // looks the same on screen.
    const float size = HANDLE_RADIUS_PIXELS * unitsPerPixel();
    for (scriptEditorPolygonVertex* v : polygon->LiveVertices()) {
        engine::GameObject& o = v->gameObject();
        engine::GameObject* handle = nullptr;
        for (engine::GameObject* child : o.children())
            if (child->name() == kHandleName)
                handle = child;
        // Created once per vertex as its child, then found again by name, so it moves with the
        // vertex.
        if (!handle) {
            handle = &engine().createObject(kHandleName, &o);
            // A negative z brings it towards the camera, which looks along +z.
            handle->transform().setLocalPosition({0, 0, -60});
            handle->addComponent<engine::MeshRenderer>(handleMesh(),
                                                       engine::Material::unlit(kHandleDrawOrder));
        }
        handle->transform().setLocalScale({size, size, 1.0f});
        if (auto* r = handle->getComponent<engine::MeshRenderer>())
            r->setVisible(v->m_handleVisible);
    }
}

// Copies the selection's values into the statics that the panel shows. The panel is told just when
// a value differs, so its controls are not set again every frame.
void scriptEditorController::mirrorSelection() {
    engine::GameObject* selected = m_selectedObject.get();
    if (!selected)
        return;
    scriptEditorUI* ui = m_editorUI.get();
    // A selection without a depth of its own leaves the slider as it is.
    float depth = sm_depth;
    if (auto* polygon = selected->getComponent<scriptEditorPolygon>())
        depth = polygon->m_depth;
    else if (auto* decoration = selected->getComponent<scriptDecoration>())
        depth = decoration->m_depth;
    if (depth != sm_depth) {
        sm_depth = depth;
        if (ui)
            ui->SetDepthSliderValue();
    }
    if (auto* po = selected->getComponent<scriptEditorPhysicsObject>()) {
        if (po->m_useGravity != sm_useGravity) {
            sm_useGravity = po->m_useGravity;
            if (ui)
                ui->SetUseGravityValue();
        }
        if (po->m_isStatic != sm_isStatic) {
            sm_isStatic = po->m_isStatic;
            if (ui)
                ui->SetIsStaticValue();
        }
    }
}
