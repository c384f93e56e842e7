#pragma once
// The camera that draws one interface and turns the player's input into widget events. It
// sits on an object with a Camera (added if missing), which it sets up to draw only the
// interface layer, after the play cameras, without clearing, with a view exactly the root's
// reference height tall.
//
// Each frame it finds the topmost control under the mouse and under each finger (every touch
// presses independently, so several HUD buttons can be held at once), presses, releases and
// clicks them; it keeps the focused ("selected") control, moves the focus with the navigation
// axes (arrow keys, WASD, sticks and d-pads by default) through each control's neighbours or
// else to the nearest control that way, and presses the focused control with a submit key.
// Where interface cameras overlap, the one drawn last takes the pointer.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Camera;
class Control;
class Input;
class UIRoot;

class UICamera : public Component {
public:
    UICamera();

    // The Camera on this object, made and set up on first use.
    Camera* camera() const;
    UIRoot* root() const;

    // --- keys: submit presses the focused control, cancel ends typing and sends the cancel handler
    const std::vector<KeyCode>& submitKeys() const { return m_submitKeys; }
    const std::vector<KeyCode>& cancelKeys() const { return m_cancelKeys; }
    void setSubmitKeys(std::vector<KeyCode> keys) { m_submitKeys = std::move(keys); }
    void setCancelKeys(std::vector<KeyCode> keys) { m_cancelKeys = std::move(keys); }
    // Named axes of the input service that move the focus; an empty name turns that axis off.
    void setNavigationAxes(std::string horizontal, std::string vertical);
    // Sent to the target when a cancel key goes down (and nothing is being typed into).
    void setCancelHandler(GameObject* target, std::string handler);

    // --- focus
    Control* selected() const { return m_selected.get(); }
    // Null clears the focus.
    void setSelected(Control* control);
    // A submit key that goes down during this frame (between frames: the next one) does
    // nothing, so a press that just gave the focus back does not also activate the control.
    void ignoreSubmitThisFrame();
    // Moves the focus one step; false when it stayed.
    bool navigate(NavDirection direction);
    // Where the focus goes from a control in a direction, or null.
    Control* findNeighbour(const Control& from, NavDirection direction);

    // --- this frame
    bool submitPressed() const { return m_submitPressed; }
    bool cancelPressed() const { return m_cancelPressed; }
    InputScheme scheme() const { return m_scheme; }
    // The mouse or a finger was used last (not keys or a gamepad).
    bool mouseInUse() const { return m_scheme != InputScheme::Controller; }
    Control* hovered() const { return m_hovered.get(); }

    // --- geometry
    // Size of the interface area in units: the reference height tall, as wide as the
    // viewport's shape makes it.
    Vec2 areaSize() const;
    float pixelsPerUnit() const;
    // A point in interface units from the centre of the area (x right, y up) to the world.
    Vec2 interfaceToWorld(Vec2 local) const;
    Vec2 worldToInterface(Vec2 world) const;
    Vec2 screenToWorld(Vec2 pixel) const;
    Vec2 worldToScreen(Vec2 world) const;
    // The control is on a layer this camera draws and inside its depth range.
    bool shows(const Control& control) const;
    // The topmost control of this camera under a screen pixel (y from the top), or null.
    Control* controlAt(Vec2 pixel) const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Pointer {
        int64_t id = 0;
        bool active = false;
        bool seen = false;
        bool over = false;
        Ref<Control> pressed;
    };

    void syncCamera();
    bool containsPixel(Vec2 pixel) const;
    // Another interface camera drawn after this one has a control under the pixel.
    bool coveredAt(Vec2 pixel) const;
    bool navigable(const Control& control) const;
    void press(Pointer& p, Vec2 pixel);
    void track(Pointer& p, Vec2 pixel);
    void release(Pointer& p, bool click);
    void processTouches(const Input& input);
    void processMouse(const Input& input);
    void processKeys(const Input& input);
    void processNavigation(const Input& input);
    void selectFirst();

    mutable Ref<Camera> m_camera;
    mutable bool m_cameraMade = false;
    std::vector<KeyCode> m_submitKeys;
    std::vector<KeyCode> m_cancelKeys;
    std::string m_horizontalAxis = "Horizontal";
    std::string m_verticalAxis = "Vertical";
    Ref<GameObject> m_cancelTarget;
    std::string m_cancelHandler;

    Ref<Control> m_selected;
    Ref<Control> m_hovered;
    bool m_initialSelectionDone = false;
    long long m_ignoreSubmitFrame = -1;
    bool m_submitPressed = false;
    bool m_cancelPressed = false;
    InputScheme m_scheme = InputScheme::Mouse;

    std::array<Pointer, kMaxTouches> m_touches{};
    Pointer m_mouse;
    Pointer m_submit;
    KeyCode m_submitKey = KeyCode::None;

    bool m_navHeld = false;
    NavDirection m_navDirection = NavDirection::Up;
    float m_navTimer = 0.0f;
    // Reused by findNeighbour, so navigation allocates nothing once warmed up.
    std::vector<Control*> m_candidates;
    std::vector<Vec2> m_candidatePoints;
};

}  // namespace engine
