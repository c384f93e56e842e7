#pragma once
// Base of the widgets the player operates (buttons, check boxes, sliders, text fields). A
// control is hit where the widget on its object is (or inside an explicit hit size), takes
// presses from pointers, touches, bound keys and the submit key, can hold the keyboard and
// gamepad focus, and names a neighbour for each navigation direction.
//
// Presses are counted: several fingers (and a bound key) can hold one control; it is pressed
// while any of them is down. A pointer that lifts over the control clicks it; one that slid
// off first only releases it. A control that is not interactable ignores every input (and
// lets go of presses it holds when it becomes so).
//
// The control owns the colour of its tinted widget: normal, hover (also the focus, shown to
// keyboard and gamepad users), pressed and disabled; unless set, they are shades of the
// widget's colour when the control starts.
//
// Messages go by handler name to the target object (the control's own object unless set);
// no receiver is not an error.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/message.h"
#include "engine/core/object_ref.h"
#include "engine/ui/ui_types.h"

namespace engine {

class UICamera;
class Widget;

struct ControlColors {
    Color normal{1.0f, 1.0f, 1.0f, 1.0f};
    Color hover{0.88f, 0.94f, 1.0f, 1.0f};
    Color pressed{0.72f, 0.72f, 0.72f, 1.0f};
    Color disabled{0.5f, 0.5f, 0.5f, 1.0f};
};

class Control : public Component {
public:
    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable);
    // Whether keyboard and gamepad focus can land here (and a press selects it).
    bool selectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    // The interface camera gives this control the focus when the screen starts.
    bool startsSelected() const { return m_startsSelected; }
    void setStartsSelected(bool starts) { m_startsSelected = starts; }

    // --- where it is hit
    // A size (centred on the object) to use instead of the widget on the object; zero: the widget.
    void setHitSize(Vec2 size) { m_hitSize = size; }
    Widget* hitWidget() const;
    bool containsWorldPoint(Vec2 world) const;
    Vec3 worldCenter() const;
    int drawOrder() const;
    uint64_t sequence() const { return m_sequence; }

    // --- navigation: null leaves the direction to the nearest control that way
    void setNeighbour(NavDirection direction, Control* neighbour);
    Control* neighbour(NavDirection direction) const;
    void setNavigation(Control* up, Control* down, Control* left, Control* right);

    // --- state
    bool isPressed() const { return m_pressCount > 0; }
    bool isHovered() const { return m_hovered; }
    bool isSelected() const { return m_selected; }
    // Alive, active, enabled and interactable.
    bool usable() const;

    // --- colours of the tinted widget (the widget on this object unless set)
    void setColors(const ControlColors& colors);
    const ControlColors& colors() const { return m_colors; }
    void setTintTarget(Widget* widget);
    void setTinting(bool on) { m_tinting = on; }

    // --- messages
    // The object that receives this control's messages; null (the default) means its own.
    void setTarget(GameObject* target);
    // Delivers handler(arg) to the target; nothing for an empty name or a destroyed target.
    void send(const std::string& handler, const MessageArg& arg) const;

    // --- input protocol, used by the interface camera and key bindings
    // False when the control takes no input now.
    bool pointerDown();
    // Releases one press; clicks when asked, the pointer was over the control and it still
    // takes input.
    void pointerUp(bool wasOver, bool click);
    void pointerEnter();
    void pointerExit();
    void setHovered(bool hovered) { m_hovered = hovered; }
    void setSelectedState(bool selected);
    // A pointer that pressed this control moved to a world point.
    virtual void pointerDrag(Vec2 /*world*/) {}
    // True while the control takes every key (a text field being typed into): the camera then
    // leaves submit, cancel and navigation to it.
    virtual bool capturesKeyboard() const { return false; }
    // Lets a selected control use a navigation direction itself (a slider's left and right).
    virtual bool navigate(NavDirection /*direction*/) { return false; }

    // The interface camera that shows this control, or null.
    UICamera* uiCamera() const;

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    virtual void onPress(bool /*down*/) {}
    virtual void onClick() {}
    virtual void onSelect(bool /*selected*/) {}

private:
    void releaseAll();

    bool m_interactable = true;
    bool m_selectable = true;
    bool m_startsSelected = false;
    Vec2 m_hitSize;
    uint64_t m_sequence = 0;
    std::array<Ref<Control>, kNavDirections> m_neighbours;
    int m_pressCount = 0;
    int m_overCount = 0;
    bool m_hovered = false;
    bool m_selected = false;
    ControlColors m_colors;
    bool m_colorsSet = false;
    bool m_tinting = true;
    Ref<Widget> m_tintTarget;
    bool m_tintTargetSet = false;
    Ref<GameObject> m_target;
    bool m_targetSet = false;
};

}  // namespace engine
