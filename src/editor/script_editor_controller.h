#pragma once
// The level editor's controller: the editing mode, the selection and the help note; it turns
// the pointer, keys and gamepad into selecting, adding, dragging, cloning and deleting level
// objects, moves and zooms the editor camera and carries out the panel's buttons (by button
// id). The level-wide settings that a level string sets and a match reads live here too; they
// are process-wide and keep the last level's values.
#include <string>
#include <vector>

#include "editor/editor_undo_history.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/http/http_request.h"

namespace engine {
class Camera;
class GameObject;
class Input;
}  // namespace engine
class scriptEditorUI;
class scriptLevelCamera;
class scriptLevelItemTemplates;
class scriptQuickResultBox;

class scriptEditorController : public engine::Component {
public:
    static constexpr int MODE_SELECT = 0;
    static constexpr int MODE_ADD = 1;
    static constexpr int MODE_DELETE = 2;
    static constexpr int MODE_CLONE = 3;

    static constexpr int ADD_NONE = -1;
    static constexpr int ADD_POLYGON = 0;
    static constexpr int ADD_SPAWN_POINT = 1;
    static constexpr int ADD_BASE = 2;
    static constexpr int ADD_PHYSICS_OBJECT = 3;
    static constexpr int ADD_POLYGON_VERTEX = 4;
    static constexpr int ADD_DECORATION = 5;

    static constexpr float ZOOM_MIN = 500.0f;
    static constexpr float ZOOM_MAX = 3000.0f;
    static constexpr const char* LEVEL_DATA_SEPARATOR = ";";
    // Frames between a tap in add mode and the add (a button press in between cancels it).
    static constexpr int ADD_OBJECT_DELAY_FRAMES = 6;
    // How far the pointer moves from the press before the selection follows it.
    static constexpr float DRAG_THRESHOLD_PIXELS = 10.0f;
    // Vertex handles and spawn points are picked within this many pixels of their centre.
    static constexpr float HANDLE_PICK_PIXELS = 12.0f;
    static constexpr float HANDLE_RADIUS_PIXELS = 7.0f;
    static constexpr float ROTATE_DEGREES_PER_S = 40.0f;
    static constexpr int DECORATION_TYPES = 12;
    static constexpr int BASE_TYPES = 2;
    static constexpr size_t UNDO_STEPS = 200;

    static constexpr int GUI_BUTTON_NONE = -1;
    static constexpr int GUI_BUTTON_MAIN = 0;
    static constexpr int GUI_BUTTON_CLEAR = 1;
    static constexpr int GUI_BUTTON_LOAD = 2;
    static constexpr int GUI_BUTTON_SAVE = 3;
    static constexpr int GUI_BUTTON_TEST = 4;
    static constexpr int GUI_BUTTON_DELETE = 5;
    static constexpr int GUI_BUTTON_SELECT = 6;
    static constexpr int GUI_BUTTON_POLYGON = 7;
    static constexpr int GUI_BUTTON_SPAWN_POINT = 8;
    static constexpr int GUI_BUTTON_BASE = 9;
    static constexpr int GUI_BUTTON_PHYSICS = 10;
    static constexpr int GUI_BUTTON_UP = 11;
    static constexpr int GUI_BUTTON_DOWN = 12;
    static constexpr int GUI_BUTTON_LEFT = 13;
    static constexpr int GUI_BUTTON_RIGHT = 14;
    static constexpr int GUI_BUTTON_ZOOM_IN = 15;
    static constexpr int GUI_BUTTON_ZOOM_OUT = 16;
    static constexpr int GUI_BUTTON_SCALE_UP = 17;
    static constexpr int GUI_BUTTON_SCALE_DOWN = 18;
    static constexpr int GUI_BUTTON_TYPE_PREV = 19;
    static constexpr int GUI_BUTTON_TYPE_NEXT = 20;
    static constexpr int GUI_BUTTON_BACKGROUND_PREV = 21;
    static constexpr int GUI_BUTTON_BACKGROUND_NEXT = 22;
    static constexpr int GUI_BUTTON_BGM_PREV = 23;
    static constexpr int GUI_BUTTON_BGM_NEXT = 24;
    static constexpr int GUI_BUTTON_ROTATE_LEFT = 25;
    static constexpr int GUI_BUTTON_ROTATE_RIGHT = 26;
    static constexpr int GUI_BUTTON_USE_GRAVITY = 27;
    static constexpr int GUI_BUTTON_ADD_VERTICES = 28;
    static constexpr int GUI_BUTTON_CLONE = 29;
    static constexpr int GUI_BUTTON_FLIP_X = 30;
    static constexpr int GUI_BUTTON_FLIP_Y = 31;
    static constexpr int GUI_BUTTON_DECORATIONS = 32;
    static constexpr int GUI_BUTTON_IS_STATIC = 33;

    static constexpr const char* BACKGROUND_NAMES[] = {"BG IMAGE 1", "BG IMAGE 2", "BG IMAGE 3",
                                                       "BG IMAGE 4"};
    static constexpr const char* BGM_NAMES[] = {"BGM 1", "BGM 2", "BGM 3", "BGM 4", "BGM SILENT"};

    // --- level-wide settings (the level string's)
    // The in-game camera follows the ship horizontally / vertically; when off it keeps the
    // level camera's coordinate.
    static inline bool sm_scrollX = true;
    static inline bool sm_scrollY = true;
    // Gravity strength; the match sets world gravity to (0, -sm_gravity, 0).
    static inline float sm_gravity = 10.0f;
    // Background image index (0..3 in the editor).
    static inline int sm_backgroundID = 0;
    // Background music index (0..4 in the editor, 4 = silence).
    static inline int sm_bgmID = 0;
    // The level being edited, kept while the editor scene is away (main menu, test play).
    static inline std::string sm_levelBackup;

    // --- process-wide editor settings
    static inline bool sm_useGravity = true;
    static inline bool sm_isStatic = false;
    static inline float sm_depth = 0.0f;
    static inline bool sm_addVertices = false;
    static inline std::vector<int> sm_handledExternally;
    static inline std::string sm_submitToContestName;
    static inline std::string sm_submitToContestEMail;
    static inline std::string sm_submitToContestLevelName;
    static inline int sm_submitToContestCounter = 0;
    // The level file opened with --edit: loaded when the editor starts without a backup, and
    // written back (atomically) by Ctrl+S and the save button. Empty: slots only.
    static inline std::string sm_levelFile;
    // The undo history survives test plays and trips to the menu, as the level does.
    static inline EditorUndoHistory sm_history{UNDO_STEPS};
    // The home-made slot last loaded or saved (Ctrl+S saves there); -1 = none yet.
    static inline int sm_currentSlot = -1;

    static inline scriptEditorController* sm_this = nullptr;

    // --- instance state
    engine::Ref<engine::GameObject> m_selectedObject;
    engine::Ref<engine::GameObject> m_movingObject;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::GameObject> m_cameraBackground;
    engine::Ref<engine::GameObject> m_light;
    engine::Ref<scriptLevelCamera> m_levelCamera;
    engine::Ref<scriptLevelItemTemplates> m_templates;
    std::string m_noteTitle = "HELLO";
    std::string m_noteText = "Welcome to Editor";
    int m_mode = MODE_SELECT;
    int m_cloneMode = 0;
    std::string m_clonedObjectString;
    int m_adding = ADD_NONE;
    int m_guiButtonPressed = GUI_BUTTON_NONE;
    bool m_guiButtonBool = false;
    bool m_clearPressed = false;
    int m_addObjectDelay = -1;
    int m_addObjectType = -1;
    engine::Vec2 m_addObjectPos;
    bool m_mouseInsideGUIButton = false;
    bool m_lastFrameKeyboardPressed = false;
    engine::Ref<scriptEditorUI> m_editorUI;
    bool ControlsDisabled = false;
    int m_previousPhysicsObjectType = 0;
    float m_previousPhysicsObjectScale = 45.0f;
    engine::Ref<scriptQuickResultBox> m_quickResultBox;
    engine::Ref<engine::GameObject> m_submitToContestButton;
    bool m_mousePressedDown = false;
    engine::Vec2 m_selectionMousePos;
    // Camera drag with the right or middle button: the world point held under the pointer.
    bool m_panDragging = false;
    engine::Vec3 m_panDragWorld;
    // An edit happened that is not in the undo history yet (it goes in once the pointer and
    // the held buttons are let go, so a drag is one step).
    bool m_editPending = false;
    engine::HttpRequest m_contestRequest;
    bool m_contestPending = false;

    // --- interface
    void SetNote(const std::string& title, const std::string& text);
    void Release();
    void DeSelect();
    void SelectObject(engine::GameObject* t);
    void ClearLevel(bool deselect);
    void CameraZoom(float zoomAdder);
    // Zooms by zoomAdder keeping the world point under the pixel where it is (mouse wheel).
    void CameraZoomAbout(float zoomAdder, engine::Vec2 pixel);
    float ViewHalfHeight() const;
    void OnSubmitToContestName(const std::string& s) { sm_submitToContestName = s; }
    void OnSubmitToContestEMail(const std::string& s) { sm_submitToContestEMail = s; }
    void OnSubmitToContestLevelName(const std::string& s) { sm_submitToContestLevelName = s; }
    void SubmitToContest();
    engine::GameObject* GetObjectUnderMouse(bool processLands);
    engine::Vec2 GetMouseOnEditorPlane() const;
    engine::Vec2 GetPointerPosition() const;
    // The panel sends a button press: it is held until Release.
    void PressButton(int iD, bool value = false);
    static bool IsHandledExternally(int iD);

    // --- the level
    std::string GetLevelString();
    // Replaces the level being edited (clear with deselect, then load). False, with the
    // reader's error, when the text is refused; what loaded before the fault stays.
    bool ReplaceLevel(const std::string& levelString, std::string* error = nullptr);
    // Records an edit for the undo history (taken once the pointer and buttons are let go).
    void NoteEdit() { m_editPending = true; }
    // Puts the current level into the undo history now, if it differs from the last step.
    void CommitUndoStep();
    bool Undo();
    bool Redo();
    // Writes the level to the --edit file (atomically); false with the reason in the note.
    bool SaveToLevelFile();
    // Ctrl+S: the --edit file, else the current slot, else the panel's save window.
    void QuickSave();
    // At least one player spawn point.
    bool HasPlayerSpawnPoint() const;
    void StartTestPlay();
    void GoToMainMenu();

    static void ResetStatics() {
        sm_scrollX = true;
        sm_scrollY = true;
        sm_gravity = 10.0f;
        sm_backgroundID = 0;
        sm_bgmID = 0;
    }
    // Everything the editor keeps across scenes, for tests.
    static void ResetEditorStatics() {
        ResetStatics();
        sm_levelBackup.clear();
        sm_useGravity = true;
        sm_isStatic = false;
        sm_depth = 0.0f;
        sm_addVertices = false;
        sm_handledExternally.clear();
        sm_submitToContestName.clear();
        sm_submitToContestEMail.clear();
        sm_submitToContestLevelName.clear();
        sm_submitToContestCounter = 0;
        sm_levelFile.clear();
        sm_history.clear();
        sm_currentSlot = -1;
    }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Input* input() const;
    void handlePointerByMode(bool pressed);
    void handleSelectMode(bool pressed);
    void handleAddMode(bool pressed);
    void handleCloneMode(bool pressed);
    void runPendingAdd();
    void addPendingObject();
    void pollPanning();
    void runHeldButton();
    void runDesktopKeys();
    void runPanDrag();
    void mirrorSelection();
    void followCamera();
    void pinchZoom();
    void updateVertexHandles();
    void pollContestAnswer();
    void MoveToNewPosition(engine::GameObject& object, engine::Vec2 point);
    void DeleteObject(engine::GameObject* object);
    void ScaleSelection(float factor);
    void RotateSelection(float degrees);
    void FlipSelection(float xMul, float yMul);
    void ChangeSelectionType(int step);
    engine::GameObject* replaceByRecord(engine::GameObject& old, const std::string& record, engine::Vec3 pos);
    void setMode(int mode, int adding, const char* title, const char* text, bool deselect);
    // The polygon a selected polygon or vertex belongs to.
    static class scriptEditorPolygon* polygonOf(engine::GameObject* object);
    void setHandlesVisible(engine::GameObject* object, bool show);
    float unitsPerPixel() const;
    bool anyEditHeld() const;
};
