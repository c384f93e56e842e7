// The editor's buttons, desktop keys, the level as a whole (undo, files, test play, the
// contest) and the scene's start.
#include <cmath>

#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "core/script_game_controller.h"
#include "editor/editor_level_check.h"
#include "editor/editor_level_file.h"
#include "editor/script_editor_controller.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_ui.h"
#include "engine/core/engine.h"
#include "engine/http/http_client.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "players/script_save_game_manager.h"
#include "presentation/script_bgm_manager.h"
#include "screens/feedback_post.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "screens/script_quick_result_box.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_camera.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_spawn_point.h"

namespace {

bool ctrlHeld(const engine::Input& in) {
    return in.getKey(engine::KeyCode::LeftControl) || in.getKey(engine::KeyCode::RightControl);
}
bool shiftHeld(const engine::Input& in) {
    return in.getKey(engine::KeyCode::LeftShift) || in.getKey(engine::KeyCode::RightShift);
}

}  // namespace

// Finds the templates, level camera and panel first, because ReplaceLevel returns false without
// m_templates and refreshes the panel only if m_editorUI is set. Then one of three starts applies:
// the backup left by a test play or a trip to the menu, the --edit file, or the scene as it
// stands.
void scriptEditorController::start() {
    m_templates = engine().findComponent<scriptLevelItemTemplates>();
    if (scriptLevelItemTemplates* templates = m_templates.get())
        m_levelCamera = templates->FirstCamera();
    if (scriptLevelCamera* level = m_levelCamera.get())
        m_camera = level->gameObject().getComponent<engine::Camera>();
    m_editorUI = engine().findComponent<scriptEditorUI>();

    if (!sm_levelBackup.empty()) {
        // The backup is used up here, so a later start cannot load it twice. A moved-from string
        // has no guaranteed content, which is why it is also cleared explicitly.
        const std::string level = std::move(sm_levelBackup);
        sm_levelBackup.clear();
        std::string error;
        if (!ReplaceLevel(level, &error))
            SetNote("ERROR", "The level could not be loaded: " + error);
    } else if (!sm_levelFile.empty() && sm_history.empty()) {
        // A file that cannot be read is not treated as fatal: the scene stays as it is and the
        // note names the path that a save will write. This branch needs an empty undo history, so
        // a start with earlier steps does not read the file over them.
        std::string text, error;
        if (!EditorLevelFile::Read(sm_levelFile, text, error))
            SetNote("NEW LEVEL", "Saving writes " + sm_levelFile + " (" + error + ")");
        else if (!ReplaceLevel(text, &error))
            SetNote("ERROR", "The level file could not be loaded: " + error);
        else
            SetNote("EDITING", sm_levelFile);
    } else {
        // Reached when there is neither a backup nor a file to read; the music is started from the
        // process-wide setting, which keeps its last value between scenes.
        scriptBGMManager::Play(sm_bgmID);
    }
    followCamera();
    // The first start makes the current level the base of the history. Later starts push onto the
    // history that survived the scene change, so the earlier steps can still be undone.
    if (sm_history.empty())
        sm_history.reset(GetLevelString());
    else
        sm_history.push(GetLevelString());
    // The counter is static and outlives the scene, so once a submission has been tried the button
    // stays hidden when the editor is opened again.
    if (sm_submitToContestCounter > 0)
        if (engine::GameObject* button = m_submitToContestButton.get())
            button->setActive(false);
}

// ---------------------------------------------------------------- buttons

void scriptEditorController::setMode(int mode, int adding, const char* title, const char* text,
                                     bool deselect) {
    // Modes that add something drop the selection; select, delete and clone pass false and keep
    // it.
    if (deselect)
        DeSelect();
    SetNote(title, text);
    m_mode = mode;
    // Only add mode writes m_adding and m_addObjectType. The other modes leave the last values
    // standing, so read them together with m_mode.
    if (mode == MODE_ADD) {
        m_adding = adding;
        m_addObjectType = adding;
    }
    // Pressing clone again while already in clone mode starts the cloning over from its first
    // stage.
    if (mode == MODE_CLONE)
        m_cloneMode = 0;
}

// Carries out the button in m_guiButtonPressed. One-shot buttons are cleared at the end, so they
// act once per press; panning, zooming, scaling and rotating clear oneShot and act again on each
// call until the button is let go. Those amounts are scaled by dt, so their speed does not depend
// on the frame rate.
void scriptEditorController::runHeldButton() {
    const float dt = engine().clock().deltaTime;
    // Units to move this frame, faster when zoomed out. At a half height of 500 the bracket is 5,
    // giving 500 units per second; at 3000 it is 10 + 5 = 15, giving 1500. With dt = 0.02 that is
    // 10 and 30 units. The 500 and 2500 match ZOOM_MIN and the span up to ZOOM_MAX, so keep them
    // in step.
    const float v = dt * 100.0f * ((ViewHalfHeight() - 500.0f) / 2500.0f * 10.0f + 5.0f);
    // Kept as a copy because an action below may change m_guiButtonPressed; the check after the
    // switch compares against it.
    const int iD = m_guiButtonPressed;
    bool oneShot = true;
    // Marks the button as held even when there is no camera, and leaves z alone so that only the
    // view's position in the plane changes.
    auto pan = [&](float dx, float dy) {
        oneShot = false;
        if (engine::Camera* camera = m_camera.get()) {
            engine::Transform& t = camera->transform();
            const engine::Vec3 p = t.position();
            t.setPosition({p.x + dx, p.y + dy, p.z});
        }
    };
    engine::GameObject* selected = m_selectedObject.get();
    switch (iD) {
        case GUI_BUTTON_MAIN:
            GoToMainMenu();
            break;
        case GUI_BUTTON_CLEAR:
            // Only raises a flag; the level is not cleared here.
            m_clearPressed = true;
            break;
        case GUI_BUTTON_TEST:
            StartTestPlay();
            break;
        case GUI_BUTTON_DELETE:
            setMode(MODE_DELETE, ADD_NONE, "DELETE MODE", "Touch on the object you want to delete", false);
            break;
        case GUI_BUTTON_SELECT:
            setMode(MODE_SELECT, ADD_NONE, "SELECT MODE", "Touch on the object you want to select", false);
            break;
        case GUI_BUTTON_POLYGON:
            // The polygon button enters add mode with ADD_POLYGON_VERTEX, not ADD_POLYGON.
            setMode(MODE_ADD, ADD_POLYGON_VERTEX, "CREATE POLYGON",
                    "Touch on the screen to create a new polygon", true);
            break;
        case GUI_BUTTON_SPAWN_POINT:
            setMode(MODE_ADD, ADD_SPAWN_POINT, "CREATE SPAWN POINT",
                    "Touch on the screen to create a new spawn point", true);
            break;
        case GUI_BUTTON_BASE:
            setMode(MODE_ADD, ADD_BASE, "CREATE BASE", "Touch on the screen to create a new base", true);
            break;
        case GUI_BUTTON_PHYSICS:
            setMode(MODE_ADD, ADD_PHYSICS_OBJECT, "CREATE PHYSICS OBJECT",
                    "Touch on the screen to create a new loose, physics object", true);
            break;
        case GUI_BUTTON_DECORATIONS:
            setMode(MODE_ADD, ADD_DECORATION, "CREATE A DECORATION",
                    "Touch on the screen to create a new decoration sprite", true);
            break;
        case GUI_BUTTON_CLONE:
            setMode(MODE_CLONE, ADD_NONE, "CLONE MODE", "Touch on the object you want to clone", false);
            break;
        case GUI_BUTTON_UP:
            pan(0.0f, v);
            break;
        case GUI_BUTTON_DOWN:
            pan(0.0f, -v);
            break;
        case GUI_BUTTON_LEFT:
            pan(-v, 0.0f);
            break;
        case GUI_BUTTON_RIGHT:
            pan(v, 0.0f);
            break;
        case GUI_BUTTON_ZOOM_IN:
            oneShot = false;
            // A negative adder zooms in. Zooming runs at half the panning speed: with v = 10 the
            // adder is -5.
            CameraZoom(-v / 2.0f);
            break;
        case GUI_BUTTON_ZOOM_OUT:
            oneShot = false;
            CameraZoom(v / 2.0f);
            break;
        case GUI_BUTTON_SCALE_UP:
            oneShot = false;
            // The factor compounds from frame to frame. With dt = 0.02 it is 1.01, and 50 such
            // frames give about 1.64 times the size. Scaling down uses 0.99, so equal times up and
            // down come back only nearly to the start (1.01 * 0.99 = 0.9999).
            ScaleSelection(1.0f + dt / 2.0f);
            break;
        case GUI_BUTTON_SCALE_DOWN:
            oneShot = false;
            ScaleSelection(1.0f - dt / 2.0f);
            break;
        case GUI_BUTTON_ROTATE_LEFT:
            oneShot = false;
            // 40 degrees per second, so 0.8 degrees for a frame of 0.02 s. Left is the positive
            // direction.
            RotateSelection(ROTATE_DEGREES_PER_S * dt);
            break;
        case GUI_BUTTON_ROTATE_RIGHT:
            oneShot = false;
            RotateSelection(-ROTATE_DEGREES_PER_S * dt);
            break;
        case GUI_BUTTON_TYPE_PREV:
            ChangeSelectionType(-1);
            break;
        case GUI_BUTTON_TYPE_NEXT:
            ChangeSelectionType(1);
            break;
        case GUI_BUTTON_USE_GRAVITY:
            // m_guiButtonBool is the value sent along with the press, so the flag is set to it
            // rather than toggled. With no physics object selected the press is used up without an
            // edit.
            if (auto* po = selected ? selected->getComponent<scriptEditorPhysicsObject>() : nullptr) {
                po->m_useGravity = m_guiButtonBool;
                NoteEdit();
            }
            break;
        case GUI_BUTTON_IS_STATIC:
            if (auto* po = selected ? selected->getComponent<scriptEditorPhysicsObject>() : nullptr) {
                po->m_isStatic = m_guiButtonBool;
                NoteEdit();
            }
            break;
        case GUI_BUTTON_ADD_VERTICES:
            // This changes how the editor behaves, not the level, so no edit is noted for the undo
            // history.
            sm_addVertices = m_guiButtonBool;
            if (sm_addVertices)
                SetNote("", "Touch on two adjacent vertices to create a new vertex between them");
            break;
        case GUI_BUTTON_FLIP_X:
            FlipSelection(-1.0f, 1.0f);
            break;
        case GUI_BUTTON_FLIP_Y:
            FlipSelection(1.0f, -1.0f);
            break;
        default:  // load, save and the selectors belong to the panel
            break;
    }
    // Clears the press only if it is still the one handled above; a different button set by the
    // action itself is kept for the next call.
    if (oneShot && m_guiButtonPressed == iD)
        m_guiButtonPressed = GUI_BUTTON_NONE;
}

// The first matching component decides what is scaled. Spawn points match none of them, so they
// return early and leave no edit behind; NoteEdit is reached only when something was really
// scaled.
void scriptEditorController::ScaleSelection(float factor) {
    engine::GameObject* o = m_selectedObject.get();
    if (!o)
        return;
    if (auto* polygon = o->getComponent<scriptEditorPolygon>())
        polygon->Scale(factor);
    else if (auto* po = o->getComponent<scriptEditorPhysicsObject>())
        po->Scale(factor);
    else if (auto* base = o->getComponent<scriptBase>())
        base->Scale(factor);
    else if (auto* decoration = o->getComponent<scriptDecoration>())
        decoration->Scale(factor);
    else
        return;
    NoteEdit();
}

// Bases and spawn points have no branch here, so rotating them does nothing and notes no edit.
void scriptEditorController::RotateSelection(float degrees) {
    engine::GameObject* o = m_selectedObject.get();
    if (!o)
        return;
    if (auto* po = o->getComponent<scriptEditorPhysicsObject>())
        po->Rotate(degrees);
    else if (auto* polygon = o->getComponent<scriptEditorPolygon>())
        polygon->Rotate(degrees);
    else if (auto* decoration = o->getComponent<scriptDecoration>())
        decoration->Rotate(degrees);
    else
        return;
    NoteEdit();
}

// Each argument is a multiplier for one axis: -1 flips it, 1 leaves it. Only polygons and
// decorations can be flipped.
void scriptEditorController::FlipSelection(float xMul, float yMul) {
    engine::GameObject* o = m_selectedObject.get();
    if (!o)
        return;
    if (auto* polygon = o->getComponent<scriptEditorPolygon>())
        polygon->Flip(xMul, yMul);
    else if (auto* decoration = o->getComponent<scriptDecoration>())
        decoration->Flip(xMul, yMul);
    else
        return;
    NoteEdit();
}

// Swaps an object for one built from its record and selects the result. Without templates or with
// an empty record it returns null before touching the old object; after that point the old object
// is gone even if null comes back. The caller must not use its pointer to the old object
// afterwards. pos is taken by value, so it stays valid once the old transform is destroyed.
engine::GameObject* scriptEditorController::replaceByRecord(engine::GameObject& old,
                                                            const std::string& record, engine::Vec3 pos) {
    scriptLevelItemTemplates* templates = m_templates.get();
    if (!templates || record.empty())
        return nullptr;
    // Both references are dropped before the object is destroyed, so neither still names it while
    // the new one is made and selected.
    m_selectedObject.reset();
    m_movingObject.reset();
    engine().destroyImmediate(&old);
    engine::GameObject* made = scriptLevelString::CreateCloneFromString(record, pos, *templates);
    if (made)
        SelectObject(made);
    return made;
}

void scriptEditorController::ChangeSelectionType(int step) {
    engine::GameObject* o = m_selectedObject.get();
    if (!o)
        return;
    // Every kind but polygons is made anew from its record with the new type, so its look,
    // collider and body are those of the new type; the record keeps position, scale, depth,
    // rotation, flips, flags and a base's building where they were.
    if (auto* polygon = o->getComponent<scriptEditorPolygon>()) {
        // A polygon changes type in place and keeps its object, so pointers to it stay good,
        // unlike those to the other kinds.
        polygon->ChangeType(step);
    } else if (auto* base = o->getComponent<scriptBase>()) {
        base->ChangeType(step);
    } else if (auto* decoration = o->getComponent<scriptDecoration>()) {
        decoration->ChangeType(step);
    } else if (auto* po = o->getComponent<scriptEditorPhysicsObject>()) {
        po->ChangeType(step);
    } else if (auto* spawn = o->getComponent<scriptSpawnPoint>()) {
        spawn->ChangeType(step);
    } else {
        return;
    }
    // The type must already be changed on the live object, since the record is read from it. From
    // here on o may point to a destroyed object, so nothing below may use it.
    if (!o->getComponent<scriptEditorPolygon>())
        replaceByRecord(*o, scriptLevelString::GetObjectAsString(o, LEVEL_DATA_SEPARATOR),
                        o->transform().position());
    // The panel is told explicitly because the selected object can show a new type even when it is
    // still the same object, as with a polygon.
    if (scriptEditorUI* ui = m_editorUI.get())
        ui->MarkSelectionChanged();
    NoteEdit();
}

// Needs a non-null input(). While Ctrl is held only the Ctrl shortcuts are looked at, so Escape
// and Delete are ignored then. Ctrl+Shift+Z redoes, the same as Ctrl+Y.
void scriptEditorController::runDesktopKeys() {
    const engine::Input& in = *input();
    if (ctrlHeld(in)) {
        if (in.getKeyDown(engine::KeyCode::Z))
            shiftHeld(in) ? Redo() : Undo();
        else if (in.getKeyDown(engine::KeyCode::Y))
            Redo();
        else if (in.getKeyDown(engine::KeyCode::S))
            QuickSave();
        return;
    }
    // Escape backs out in steps. It always cancels a waiting add and a drag; outside select mode
    // it then returns to select mode with the selection kept, and only a press in select mode
    // deselects.
    if (in.getKeyDown(engine::KeyCode::Escape)) {
        m_addObjectDelay = -1;
        m_movingObject.reset();
        if (m_mode != MODE_SELECT) {
            m_mode = MODE_SELECT;
            m_cloneMode = 0;
            m_adding = ADD_NONE;
            SetNote("SELECT MODE", "Touch on the object you want to select");
        } else if (m_selectedObject) {
            DeSelect();
        }
    }
    // Works in every mode, not just delete mode. An Escape handled just above may already have
    // emptied the selection, so it is tested again here.
    if (in.getKeyDown(engine::KeyCode::Delete) && m_selectedObject)
        DeleteObject(m_selectedObject.get());
}

// ---------------------------------------------------------------- the level

std::string scriptEditorController::GetLevelString() {
    // Gives an empty string when the templates were not found.
    scriptLevelItemTemplates* templates = m_templates.get();
    return templates ? scriptLevelString::GetLevelAsString(*templates) : std::string();
}

// Leaves the undo history to its callers: start, Undo and Redo each deal with it themselves.
// Without templates it returns false before clearing anything and does not write to error, so
// callers should not expect a reason in that case.
bool scriptEditorController::ReplaceLevel(const std::string& levelString, std::string* error) {
    scriptLevelItemTemplates* templates = m_templates.get();
    if (!templates)
        return false;
    ClearLevel(true);
    const LevelLoadResult result = scriptLevelString::LoadLevelFromString(levelString, *templates);
    // The camera and panel are refreshed before the result is looked at, so they match whatever
    // was loaded even when the text was refused partway.
    followCamera();
    if (scriptEditorUI* ui = m_editorUI.get())
        ui->SetLevelPropertyControls();
    if (!result && error)
        *error = result.error;
    return result.ok;
}

void scriptEditorController::CommitUndoStep() {
    m_editPending = false;
    sm_history.push(GetLevelString());
}

// An edit still pending is committed first, or it would be lost. If the history ends at A and a
// drag has made B, committing gives A, B and the undo returns to A; without it the step would be
// taken from A and B would never be recorded.
bool scriptEditorController::Undo() {
    if (m_editPending)
        CommitUndoStep();
    const std::string* level = sm_history.undo();
    if (!level)
        return false;
    // Copied out of the history, so the text being loaded does not depend on the history's own
    // storage during the load.
    const std::string copy = *level;
    ReplaceLevel(copy);
    SetNote("UNDO", std::to_string(sm_history.undoSteps()) + " more steps to undo");
    return true;
}

// Mirrors Undo, including the commit of a pending edit before the level on screen is replaced.
bool scriptEditorController::Redo() {
    if (m_editPending)
        CommitUndoStep();
    const std::string* level = sm_history.redo();
    if (!level)
        return false;
    const std::string copy = *level;
    ReplaceLevel(copy);
    SetNote("REDO", std::to_string(sm_history.redoSteps()) + " more steps to redo");
    return true;
}

bool scriptEditorController::SaveToLevelFile() {
    std::string error;
    if (!EditorLevelFile::WriteAtomically(sm_levelFile, GetLevelString(), error)) {
        SetNote("ERROR", "Not saved: " + error);
        return false;
    }
    SetNote("SAVED", sm_levelFile);
    return true;
}

// The --edit file wins over slots, and a failed write does not fall through to them. Slot 0 is a
// valid slot, hence the test for >= 0; at -1 the player is asked through the panel's save window.
void scriptEditorController::QuickSave() {
    if (!sm_levelFile.empty()) {
        SaveToLevelFile();
        return;
    }
    scriptEditorUI* ui = m_editorUI.get();
    if (!ui)
        return;
    if (sm_currentSlot >= 0)
        ui->SaveToSlot(sm_currentSlot, ui->SlotName(sm_currentSlot));
    else
        ui->OnButtonMessageSave();
}

// The tag alone is not enough: the object must carry the spawn point component and be of the
// player type.
bool scriptEditorController::HasPlayerSpawnPoint() const {
    std::vector<engine::GameObject*> spawns;
    engine().findObjectsWithTag(SceneTags::TAG_SPAWN_POINT, spawns);
    for (engine::GameObject* o : spawns)
        if (const auto* s = o->getComponent<scriptSpawnPoint>())
            if (s->m_type == scriptSpawnPoint::TYPE_PLAYER)
                return true;
    return false;
}

// Both checks come before anything is changed, so a refused level leaves the editor, the history
// and the backup as they were.
void scriptEditorController::StartTestPlay() {
    if (!HasPlayerSpawnPoint()) {
        SetNote("ERROR", "The level has no player spawn points!");
        return;
    }
    const std::string level = GetLevelString();
    // The match would stop loading at a record the reader refuses and fly whatever came
    // before it: say what is wrong instead, and stay.
    std::string error;
    if (!EditorLevelCheck::Loads(level, error)) {
        SetNote("ERROR", "The level cannot be played: " + error);
        return;
    }
    // m_editPending belongs to this controller while the history is static, so the step has to be
    // stored before the scene goes away.
    if (m_editPending)
        CommitUndoStep();
    // The same text goes to the match and to the backup, from which start() restores the level
    // when the editor opens again.
    scriptGameController::sm_testLevel = level;
    sm_levelBackup = level;
    scriptLoadingScreenManager::LoadThrough(engine(), SceneNames::TEST_LEVEL);
}

// Unlike a test play this checks nothing, so an unfinished level without spawn points can be left
// and picked up again.
void scriptEditorController::GoToMainMenu() {
    if (m_editPending)
        CommitUndoStep();
    sm_levelBackup = GetLevelString();
    scriptSaveGameManager::ROVOD_SaveGame(engine(), false);
    engine().loadScene(SceneNames::MAIN_MENU);
}

// ---------------------------------------------------------------- the contest

void scriptEditorController::SubmitToContest() {
    // Counts attempts, not successes: it goes up before the server address or the client is
    // checked.
    ++sm_submitToContestCounter;
    if (engine::GameObject* button = m_submitToContestButton.get())
        button->setActive(false);
    engine::HttpClient* http = engine().service<engine::HttpClient>();
    const std::string url =
        FeedbackPost::EndpointUrl(FeedbackPost::CommunityServer(engine().service<engine::PreferenceStore>()),
                                  FeedbackPost::CONTEST_PATH);
    // Empty fields are sent as "?", so the form carries a value for the name, mail and level name.
    auto orUnknown = [](const std::string& s) { return s.empty() ? std::string("?") : s; };
    if (!http || url.empty()) {
        scriptMisc::DebugLog("contest: no community server or HTTP client");
        if (scriptQuickResultBox* box = m_quickResultBox.get())
            box->Show("SUBMIT", std::string(FeedbackPost::RESULT_FAILED), 0.0f);
        return;
    }
    // Any earlier request is cancelled before its handle is replaced, so pollContestAnswer watches
    // only the newest one.
    m_contestRequest.cancel();
    m_contestRequest = http->postForm(url,
                                      {{"name", orUnknown(sm_submitToContestName)},
                                       {"eMail", orUnknown(sm_submitToContestEMail)},
                                       {"levelName", orUnknown(sm_submitToContestLevelName)},
                                       {"levelData", GetLevelString()}},
                                      FeedbackPost::TIMEOUT_S);
    m_contestPending = true;
    if (scriptQuickResultBox* box = m_quickResultBox.get())
        box->Show("SUBMIT", "SENDING...", static_cast<float>(FeedbackPost::TIMEOUT_S));
}

// Does nothing until the request is done. The pending flag is cleared before the result is shown,
// so each answer is reported once however often this is called.
void scriptEditorController::pollContestAnswer() {
    if (!m_contestPending || !m_contestRequest.isDone())
        return;
    m_contestPending = false;
    const bool ok = FeedbackPost::Succeeded(m_contestRequest);
    if (scriptQuickResultBox* box = m_quickResultBox.get())
        box->Show("SUBMIT", std::string(ok ? FeedbackPost::RESULT_SUCCESS : FeedbackPost::RESULT_FAILED),
                  0.0f);
}
