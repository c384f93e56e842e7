/*
 * Connects the level editor's panel with scriptEditorController. Messages from buttons, check
 * boxes and sliders become button presses or changes to the controller's static level settings,
 * and the Set... methods copy those settings back into the widgets. awake() registers the
 * handlers, start() finds the widgets by name, and update() carries the background and music
 * selectors over to the level. Windows go through openWindow() and closeWindow(), which switch
 * level editing off and on and keep the focus to return to. Loading a slot asks for confirmation
 * first when the slot is empty or damaged.
 */
#include "editor/script_editor_ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/identifiers/level_ids.h"
#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "core/script_level_data.h"
#include "editor/editor_level_check.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/sliced_sprite.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"
#include "presentation/script_bgm_manager.h"
#include "screens/play_type_selection_state.h"
#include "screens/script_assign_gamepad_buttons.h"
#include "screens/script_generator_settings_window.h"
#include "screens/two_button_selector_manager.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_string.h"

namespace {

using C = scriptEditorController;

// Panel buttons that stand for a controller button id while they are held.
struct ButtonMessage {
    const char* handler;
    int iD;
};
// registerHandlers() makes one handler per row, so a further button of this kind needs only a row
// here. The press ends with the separate OnButtonMessageRelease message. Buttons that carry a
// value or do something first, such as the test button, are registered by hand.
constexpr ButtonMessage kButtonMessages[] = {
    {"OnButtonMessageBack", C::GUI_BUTTON_MAIN},
    {"OnButtonMessageDelete", C::GUI_BUTTON_DELETE},
    {"OnButtonMessageSelect", C::GUI_BUTTON_SELECT},
    {"OnButtonMessageClone", C::GUI_BUTTON_CLONE},
    {"OnButtonMessagePolygon", C::GUI_BUTTON_POLYGON},
    {"OnButtonMessageSpawn", C::GUI_BUTTON_SPAWN_POINT},
    {"OnButtonMessageBase", C::GUI_BUTTON_BASE},
    {"OnButtonMessagePhysics", C::GUI_BUTTON_PHYSICS},
    {"OnButtonMessageDecorations", C::GUI_BUTTON_DECORATIONS},
    {"OnButtonMessageUp", C::GUI_BUTTON_UP},
    {"OnButtonMessageDown", C::GUI_BUTTON_DOWN},
    {"OnButtonMessageLeft", C::GUI_BUTTON_LEFT},
    {"OnButtonMessageRight", C::GUI_BUTTON_RIGHT},
    {"OnButtonMessageZoomIn", C::GUI_BUTTON_ZOOM_IN},
    {"OnButtonMessageZoomOut", C::GUI_BUTTON_ZOOM_OUT},
    {"OnButtonMessageScaleUp", C::GUI_BUTTON_SCALE_UP},
    {"OnButtonMessageScaleDown", C::GUI_BUTTON_SCALE_DOWN},
    {"OnButtonMessageTypePrev", C::GUI_BUTTON_TYPE_PREV},
    {"OnButtonMessageTypeNext", C::GUI_BUTTON_TYPE_NEXT},
    {"OnButtonMessageRotateLeft", C::GUI_BUTTON_ROTATE_LEFT},
    {"OnButtonMessageRotateRight", C::GUI_BUTTON_ROTATE_RIGHT},
    {"OnButtonMessageFlipX", C::GUI_BUTTON_FLIP_X},
    {"OnButtonMessageFlipY", C::GUI_BUTTON_FLIP_Y},
};

// Accepts an int or a float, where anything but zero is true; a message holding neither counts as
// false.
bool flagOf(const engine::MessageArg& a) {
    if (const int* i = std::get_if<int>(&a))
        return *i != 0;
    if (const float* f = std::get_if<float>(&a))
        return *f != 0.0f;
    return false;
}
// The float is taken as it is and an int is converted, so 1 becomes 1.0. Any other content gives
// 0, and nothing is clamped to 0..1 here.
float fractionOf(const engine::MessageArg& a) {
    if (const float* f = std::get_if<float>(&a))
        return *f;
    if (const int* i = std::get_if<int>(&a))
        return static_cast<float>(*i);
    return 0.0f;
}
// The whole text must be a number: "12" gives 12, while "12a" and an empty text fail. On "12a"
// slot has already been set to 12, so callers must look at the result before using it. "-3"
// parses, which is why the range is checked separately.
bool parseSlot(const std::string& text, int& slot) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, slot);
    return r.ec == std::errc() && r.ptr == end;
}
std::string format(const char* pattern, float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, static_cast<double>(v));
    std::string s = buffer;
    // A small negative value rounds to a negative zero: -0.04 with "%.1f" prints "-0.0", and
    // dropping the first character shows "0.0".
    if (s == "-0" || s == "-0.0")
        s.erase(0, 1);
    return s;
}

}  // namespace

void scriptEditorUI::awake() {
    sm_this = this;
    // The handlers exist before start() has looked up the controller. They fetch
    // m_editorController when a message arrives and skip the controller call while it is empty.
    registerHandlers();
}

void scriptEditorUI::onDestroy() {
    // Cleared only if it still points here, so destroying an old panel does not wipe the pointer
    // to a newer one.
    if (sm_this == this)
        sm_this = nullptr;
}

void scriptEditorUI::registerHandlers() {
    for (const ButtonMessage& b : kButtonMessages) {
        // Copied into the handler, which outlives this loop.
        const int iD = b.iD;
        addMessageHandler(b.handler, [this, iD](const engine::MessageArg&) { press(iD); });
    }
    addMessageHandler("OnButtonMessageRelease", [this](const engine::MessageArg&) {
        if (scriptEditorController* c = m_editorController.get())
            c->Release();
    });
    addMessageHandler("OnButtonMessageTest", [this](const engine::MessageArg&) {
        // The count is remembered before it is overwritten with 1 for the test; in the other order
        // the player's own setting would be lost.
        PlayTypeSelectionState::sm_previousLocalPlayerCount = PlayTypeSelectionState::sm_localPlayerCount;
        PlayTypeSelectionState::sm_localPlayerCount = 1;
        press(C::GUI_BUTTON_TEST);
    });
    auto flagButton = [this](const char* name, int iD) {
        addMessageHandler(name, [this, iD](const engine::MessageArg& a) { press(iD, flagOf(a)); });
    };
    flagButton("OnCheckboxUseGravity", C::GUI_BUTTON_USE_GRAVITY);
    flagButton("OnCheckboxIsStatic", C::GUI_BUTTON_IS_STATIC);
    flagButton("OnCheckboxAddVertices", C::GUI_BUTTON_ADD_VERTICES);
    // Captured by value in the handlers below, since this local is gone when they run. It reports
    // a change of the level's own settings to the controller as an edit.
    auto levelEdit = [this] {
        if (scriptEditorController* c = m_editorController.get())
            c->NoteEdit();
    };
    addMessageHandler("OnCheckboxCameraScrollX", [levelEdit](const engine::MessageArg& a) {
        C::sm_scrollX = flagOf(a);
        levelEdit();
    });
    addMessageHandler("OnCheckboxCameraScrollY", [levelEdit](const engine::MessageArg& a) {
        C::sm_scrollY = flagOf(a);
        levelEdit();
    });
    addMessageHandler("OnSliderChangeGravity", [this, levelEdit](const engine::MessageArg& a) {
        // Maps the slider's 0..1 to a range centred on zero. If GravityMaxValue were 40, a
        // fraction of 0.75 would give 30 - 20 = 10, and 0.5 would give no gravity.
        // SetLevelPropertyControls() holds the inverse, so the two must change together.
        const float g = GravityMaxValue * fractionOf(a) - GravityMaxValue / 2.0f;
        // A message that repeats the current value is not an edit; the label is still refreshed
        // below.
        if (g != C::sm_gravity) {
            C::sm_gravity = g;
            levelEdit();
        }
        if (engine::Label* l = m_gravityValue.get())
            l->setText(format("%.0f", C::sm_gravity));
    });
    addMessageHandler("OnSliderChangeDepth", [this](const engine::MessageArg& a) {
        // Depth starts at zero, without gravity's shift by half: with a maximum of 10, a fraction
        // of 0.25 gives 2.5. SetDepthSliderValue() is the inverse.
        C::sm_depth = DepthMaxValue * fractionOf(a);
        if (engine::Label* l = m_depthValue.get())
            l->setText(format("%.1f", C::sm_depth));
    });
    // Messages whose argument is ignored, each paired with the member function it calls. Load and
    // save requests carry texts and are registered separately below.
    const struct {
        const char* name;
        void (scriptEditorUI::*fn)();
    } kWindowButtons[] = {
        {"OnButtonMessageLoad", &scriptEditorUI::OnButtonMessageLoad},
        {"OnButtonMessageSave", &scriptEditorUI::OnButtonMessageSave},
        {"OnButtonMessageClear", &scriptEditorUI::OnButtonMessageClear},
        {"OnButtonMessageClearOk", &scriptEditorUI::OnButtonMessageClearOk},
        {"OnButtonMessageClearCancel", &scriptEditorUI::OnButtonMessageClearCancel},
        {"OnButtonMessageSubmitToContest", &scriptEditorUI::OnButtonMessageSubmitToContest},
        {"OnButtonMessageSubmitToContestSubmit", &scriptEditorUI::OnButtonMessageSubmitToContestSubmit},
        {"OnButtonMessageSubmitToContestCancel", &scriptEditorUI::OnButtonMessageSubmitToContestCancel},
        {"OnButtonMessageGenerate", &scriptEditorUI::OnButtonMessageGenerate},
        {"OnButtonMessageGeneratorGenerate", &scriptEditorUI::OnButtonMessageGeneratorGenerate},
        {"OnButtonMessageGeneratorCancel", &scriptEditorUI::OnButtonMessageGeneratorCancel},
        {"SelectionBoxClosed", &scriptEditorUI::SelectionBoxClosed},
    };
    for (const auto& w : kWindowButtons) {
        auto fn = w.fn;
        addMessageHandler(w.name, [this, fn](const engine::MessageArg&) { (this->*fn)(); });
    }
    addMessageHandler("LoadLevel",
                      [this](const engine::MessageArg& a) { LoadLevel(engine::messageTexts(a)); });
    addMessageHandler("SaveLevel",
                      [this](const engine::MessageArg& a) { SaveLevel(engine::messageTexts(a)); });
    addMessageHandler("OnButtonMessageDisableSelect",
                      [this](const engine::MessageArg&) { setEditingEnabled(false); });
    addMessageHandler("OnButtonMessageEnableSelect",
                      [this](const engine::MessageArg&) { setEditingEnabled(true); });
    // Escape in a window is its cancel.
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) {
        // With no window open there is nothing to cancel, and the message is dropped. Otherwise
        // the open window's own cancel method runs, so that a pending load is forgotten too.
        engine::GameObject* w = m_openWindow.get();
        if (!w)
            return;
        if (w == m_panelConfirmation.get())
            OnButtonMessageClearCancel();
        else if (w == m_panelSubmitToContest.get())
            OnButtonMessageSubmitToContestCancel();
        else if (w == m_panelGeneratorSettings.get())
            OnButtonMessageGeneratorCancel();
        else  // the slot window closes itself and then says so
            w->sendMessage("OnButtonSelectionBoxCancel");
    });
}

// Searches from the root of the hierarchy, so the widget need not be below this object. A missing
// name is logged with the engine time and gives null; start() carries on, and the code using the
// widget checks its reference.
engine::GameObject* scriptEditorUI::findObject(const std::string& name) {
    engine::GameObject* o = scriptMisc::FindChildRecursive(&gameObject().root(), name, true);
    if (!o)
        scriptMisc::DebugLog("scriptEditorUI.GetObject() - could not find: " + name + " (at " +
                             scriptMisc::FloatToString(static_cast<float>(engine().clock().time), 2) + ")");
    return o;
}

template <typename T>
T* scriptEditorUI::findWidget(const std::string& name) {
    // Null can mean that the object is missing or that it lacks the component; only the first case
    // is logged.
    engine::GameObject* o = findObject(name);
    return o ? o->getComponent<T>() : nullptr;
}

void scriptEditorUI::start() {
    m_editorController = engine().findComponent<scriptEditorController>();
    HideGamepadGlyphs();
    m_generateButton = findWidget<engine::Control>("buttonGenerate");
    m_clearButton = findWidget<engine::Control>("buttonClear");
    m_loadButton = findWidget<engine::Control>("buttonLoad");
    m_saveButton = findWidget<engine::Control>("buttonSave");
    m_submitToContestButton = findWidget<engine::Control>("buttonSubmitToContest");
    // The two selectors change background and music themselves, so these ids are listed as handled
    // outside the controller. The list is static and can outlive this panel, hence the check
    // against adding an id twice.
    for (int iD : {C::GUI_BUTTON_BACKGROUND_PREV, C::GUI_BUTTON_BACKGROUND_NEXT, C::GUI_BUTTON_BGM_PREV,
                   C::GUI_BUTTON_BGM_NEXT})
        if (!C::IsHandledExternally(iD))
            C::sm_handledExternally.push_back(iD);
    // These three windows start hidden. The slot window is left out here just as in closeWindow(),
    // because it manages its own visibility.
    for (engine::GameObject* w :
         {m_panelConfirmation.get(), m_panelSubmitToContest.get(), m_panelGeneratorSettings.get()})
        if (w)
            w->setActive(false);
    m_levelProperties = findObject("levelProperties");
    m_typeChangeControls = findObject("typeChangeControls");
    m_scaleControls = findObject("scaleControls");
    m_rotationControls = findObject("rotationControls");
    m_depthControls = findObject("depthControls");
    m_useGravityControls = findObject("useGravityControls");
    m_isStaticControls = findObject("isStaticControls");
    m_addVerticesControls = findObject("addVerticesControls");
    m_flipControls = findObject("flipControls");
    m_helpBoxTitle = findWidget<engine::Label>("helpBoxTitle");
    m_helpBoxText = findWidget<engine::Label>("helpBoxText");
    m_objectInfo = findWidget<engine::Label>("valueSelection");
    m_typeValue = findWidget<engine::Label>("valueType");
    m_bgImageSelector = findWidget<TwoButtonSelectorManager>("bgImageTwoButtonSelector");
    m_bgMusicSelector = findWidget<TwoButtonSelectorManager>("bgMusicTwoButtonSelector");
    m_checkBoxCameraScrollX = findWidget<engine::CheckBox>("checkboxCameraScrollX");
    m_checkBoxCameraScrollY = findWidget<engine::CheckBox>("checkboxCameraScrollY");
    m_checkBoxUseGravity = findWidget<engine::CheckBox>("checkboxUseGravity");
    m_checkBoxIsStatic = findWidget<engine::CheckBox>("checkboxIsStatic");
    m_checkBoxAddVertices = findWidget<engine::CheckBox>("checkboxAddVertices");
    // setEditingEnabled() makes these level controls unusable while a window is in front. The list
    // is built after the check boxes have been looked up, or it would hold empty references.
    m_objectsToDisableWhenNotInFG = {engine::Ref<engine::Control>(m_checkBoxCameraScrollX.get()),
                                     engine::Ref<engine::Control>(m_checkBoxCameraScrollY.get()),
                                     engine::Ref<engine::Control>(m_gravitySlider.get())};
    // The selectors need their items before SetLevelPropertyControls() below can select one of
    // them.
    if (TwoButtonSelectorManager* s = m_bgImageSelector.get()) {
        std::vector<std::string> items(std::begin(C::BACKGROUND_NAMES), std::end(C::BACKGROUND_NAMES));
        s->SetSelectionItems(items, C::sm_backgroundID);
    }
    if (TwoButtonSelectorManager* s = m_bgMusicSelector.get()) {
        std::vector<std::string> items(std::begin(C::BGM_NAMES), std::end(C::BGM_NAMES));
        s->SetSelectionItems(items, C::sm_bgmID);
    }
    // Shows the panel's state for no selection, which is the level properties. The first call gets
    // past the early return because m_selectionShown is still false.
    UpdateSelectedObject(nullptr, "", "");
    SetLevelPropertyControls();
    SetDepthSliderValue();
    SetUseGravityValue();
    SetAddVerticesValue();
    LetGamepadServiceAssignButtons();
    RecolourInterface();
    // The arrow keys pan the level while no window is open; they move the focus in a window.
    if (engine::UICamera* cam = GUICamera.get())
        cam->setNavigationAxes("", "");
}

void scriptEditorUI::HideGamepadGlyphs() {
    // The pointer here is the mouse or a finger, so the pads' button pictures would mislead.
    std::vector<engine::GameObject*> glyphs;
    // The tagged objects stay active; just their direct children are switched off.
    engine().findObjectsWithTag(SceneTags::TAG_OUYA_BUTTON, glyphs, true);
    for (engine::GameObject* g : glyphs)
        for (engine::GameObject* child : g->children())
            child->setActive(false);
}

void scriptEditorUI::RecolourInterface() {
    // The editor's own look: white frames and texts over the level, their alpha kept; the
    // slider and button backgrounds half see-through.
    static constexpr std::string_view kHalfSeeThrough[] = {"Background-Slider", "Foreground-Slider",
                                                           "Background-Button"};
    engine::GameObject& root = gameObject().root();
    std::vector<engine::SlicedSprite*> frames;
    root.getComponentsInChildren(frames, true);
    for (engine::SlicedSprite* f : frames) {
        const std::string& name = f->gameObject().name();
        // Frames with one of the listed names get alpha 0.5 whatever they had before, and the rest
        // keep their own. The names must match exactly.
        const bool half = std::find(std::begin(kHalfSeeThrough), std::end(kHalfSeeThrough), name) !=
                          std::end(kHalfSeeThrough);
        f->setColor({1.0f, 1.0f, 1.0f, half ? 0.5f : f->color().a});
    }
    std::vector<engine::Label*> labels;
    root.getComponentsInChildren(labels, true);
    for (engine::Label* l : labels)
        l->setColor({1.0f, 1.0f, 1.0f, l->color().a});
}

void scriptEditorUI::update() {
    LetGamepadServiceAssignButtons();
    // The level properties follow the selectors.
    if (TwoButtonSelectorManager* s = m_bgImageSelector.get())
        if (s->GetSelection() != m_currentBgImageIndex) {
            // Two comparisons tell a user's choice from a refresh. The first notices that the
            // selector moved; the second asks whether the level already has that value. Going from
            // 2 to 3 while sm_backgroundID is 2 stores 3 and notes an edit, but if the level
            // already holds 3, only the remembered index changes.
            m_currentBgImageIndex = s->GetSelection();
            if (C::sm_backgroundID != m_currentBgImageIndex) {
                C::sm_backgroundID = m_currentBgImageIndex;
                if (scriptEditorController* c = m_editorController.get())
                    c->NoteEdit();
            }
        }
    if (TwoButtonSelectorManager* s = m_bgMusicSelector.get())
        if (s->GetSelection() != m_currentBgMusicIndex) {
            // Works like the background above, and a changed choice is also played at once. A
            // selector that merely catches up with the level neither restarts the music nor counts
            // as an edit.
            m_currentBgMusicIndex = s->GetSelection();
            if (C::sm_bgmID != m_currentBgMusicIndex) {
                C::sm_bgmID = m_currentBgMusicIndex;
                scriptBGMManager::Play(C::sm_bgmID);
                if (scriptEditorController* c = m_editorController.get())
                    c->NoteEdit();
            }
        }
}

void scriptEditorUI::press(int iD, bool value) {
    // Presses are dropped while there is no controller, for example before start() has found it.
    if (scriptEditorController* c = m_editorController.get())
        c->PressButton(iD, value);
}

// ---------------------------------------------------------------- the selection's controls

void scriptEditorUI::UpdateSelectedObject(engine::GameObject* selection, const std::string& title,
                                          const std::string& text) {
    // Nothing is touched while the same object, title and text are already shown. m_selectionShown
    // marks the first call, whose null selection and empty texts would otherwise look like
    // something already displayed.
    if (m_selectionShown && selection == m_shownSelection.get() && title == m_shownTitle &&
        text == m_shownText)
        return;
    m_selectionShown = true;
    m_shownSelection = selection;
    m_shownTitle = title;
    m_shownText = text;
    using P = scriptEditorPhysicsObject;
    const std::string tag = selection ? selection->tag() : std::string();
    const bool polygon = tag == SceneTags::TAG_POLYGON, decoration = tag == SceneTags::TAG_DECORATION;
    const bool base = tag == SceneTags::TAG_BASE, spawn = tag == SceneTags::TAG_SPAWN_POINT;
    // Stays null for other kinds of object and for a tagged one without the component. The
    // conditions below test po first, so the physics tables are then not read.
    const P* po = tag == SceneTags::TAG_PHYSICS_OBJECT ? selection->getComponent<P>() : nullptr;
    // An invalid type falls back to row 0, which keeps the table lookups below in range.
    const size_t t = po && P::isValidType(po->m_type) ? static_cast<size_t>(po->m_type) : 0;
    const bool typed = polygon || base || decoration || spawn || po;
    // Switches a group only when its state differs, so groups that stay as they are do not go
    // through setActive() again.
    auto show = [](const engine::Ref<engine::GameObject>& group, bool on) {
        if (engine::GameObject* g = group.get())
            if (g->activeSelf() != on)
                g->setActive(on);
    };
    show(m_levelProperties, !selection);
    show(m_typeChangeControls, typed);
    // A physics type whose smallest and largest scale are equal has nothing to adjust, so its
    // scale buttons are hidden.
    show(m_scaleControls, polygon || base || decoration || (po && P::SCALE_MIN[t] != P::SCALE_MAX[t]));
    show(m_depthControls, polygon || decoration);
    show(m_rotationControls, polygon || decoration || (po && P::CAN_ROTATE[t]));
    show(m_useGravityControls, po && P::CAN_GRAVITY_AFFECT[t]);
    // The box appears only for types that allow both states; with just one allowed there is no
    // choice to offer.
    show(m_isStaticControls, po && P::CAN_BE_STATIC[t] && P::CAN_BE_NON_STATIC[t]);
    show(m_addVerticesControls, polygon);
    show(m_flipControls, polygon || decoration);
    auto setText = [](const engine::Ref<engine::Label>& label, const std::string& s) {
        if (engine::Label* l = label.get())
            if (l->text() != s)
                l->setText(s);
    };
    std::string upper = tag;
    // The characters pass through unsigned char because std::toupper is undefined for negative
    // values other than EOF, which a plain char can hold.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    setText(m_objectInfo, selection ? upper : std::string("LEVEL PROPERTIES"));
    // The type text is asked for only for the kinds of object recognised above; others, and no
    // selection, clear the label.
    setText(m_typeValue, typed ? scriptLevelString::GetTypeString(selection) : std::string());
    setText(m_helpBoxTitle, title);
    setText(m_helpBoxText, text);
}

void scriptEditorUI::SetDepthSliderValue() {
    // Inverse of the depth handler: a depth of 2.5 with a maximum of 10 puts the slider at 0.25. A
    // maximum of zero would divide by zero, so the slider then goes to its start.
    if (engine::Slider* s = m_depthSlider.get())
        s->setValue(DepthMaxValue > 0.0f ? C::sm_depth / DepthMaxValue : 0.0f, false);
    if (engine::Label* l = m_depthValue.get())
        l->setText(format("%.1f", C::sm_depth));
}

void scriptEditorUI::SetUseGravityValue() {
    // The setting flows from the controller to the box here; a click travels the other way,
    // through OnCheckboxUseGravity and press(). The next two methods follow the same pattern.
    if (engine::CheckBox* b = m_checkBoxUseGravity.get())
        if (b->value() != C::sm_useGravity)
            b->setValue(C::sm_useGravity, false);
}

void scriptEditorUI::SetIsStaticValue() {
    if (engine::CheckBox* b = m_checkBoxIsStatic.get())
        if (b->value() != C::sm_isStatic)
            b->setValue(C::sm_isStatic, false);
}

void scriptEditorUI::SetAddVerticesValue() {
    if (engine::CheckBox* b = m_checkBoxAddVertices.get())
        if (b->value() != C::sm_addVertices)
            b->setValue(C::sm_addVertices, false);
}

void scriptEditorUI::SetLevelPropertyControls() {
    // Called after a level has been loaded or generated, when the static settings may have changed
    // behind the widgets' backs.
    if (TwoButtonSelectorManager* s = m_bgImageSelector.get())
        s->SetSelection(C::sm_backgroundID);
    if (TwoButtonSelectorManager* s = m_bgMusicSelector.get())
        s->SetSelection(C::sm_bgmID);
    // Remembering the values just put into the selectors keeps the next update() from seeing a
    // move there.
    m_currentBgImageIndex = C::sm_backgroundID;
    m_currentBgMusicIndex = C::sm_bgmID;
    if (engine::CheckBox* b = m_checkBoxCameraScrollX.get())
        b->setValue(C::sm_scrollX, false);
    if (engine::CheckBox* b = m_checkBoxCameraScrollY.get())
        b->setValue(C::sm_scrollY, false);
    // Inverse of the gravity handler: with a maximum of 40, a gravity of -10 gives -0.25 + 0.5 =
    // 0.25. Without a usable maximum the slider rests in the middle.
    if (engine::Slider* s = m_gravitySlider.get())
        s->setValue(GravityMaxValue > 0.0f ? C::sm_gravity / GravityMaxValue + 0.5f : 0.5f, false);
    if (engine::Label* l = m_gravityValue.get())
        l->setText(format("%.0f", C::sm_gravity));
}

// ---------------------------------------------------------------- windows

void scriptEditorUI::setEditingEnabled(bool on) {
    // Used by openWindow(), closeWindow() and the select messages. Both controller flags change
    // together: scriptEditorInputDisabler stops refreshing m_mouseInsideGUIButton while
    // ControlsDisabled is set, so the value written here holds until editing is enabled again.
    scriptEditorController* c = m_editorController.get();
    if (c) {
        c->m_mouseInsideGUIButton = !on;
        c->ControlsDisabled = !on;
    }
    // Entries whose control no longer exists are skipped.
    for (const auto& ref : m_objectsToDisableWhenNotInFG)
        if (engine::Control* control = ref.get())
            control->setInteractable(on);
    if (engine::UICamera* cam = GUICamera.get()) {
        if (on)
            cam->setNavigationAxes("", "");
        else
            cam->setNavigationAxes("Horizontal", "Vertical");
    }
}

void scriptEditorUI::openWindow(engine::GameObject* window, engine::Control* focus) {
    engine::UICamera* cam = GUICamera.get();
    // Taken before the focus is cleared below, so that closeWindow() can give it back.
    m_previousSelection = cam ? cam->selected() : nullptr;
    if (scriptEditorController* c = m_editorController.get()) {
        // Drops the selection and ends any held button before the controls are disabled, so that
        // no press stays active behind the window.
        c->DeSelect();
        c->Release();
    }
    if (cam)
        cam->setSelected(nullptr);
    if (window) {
        window->setActive(true);
        m_openWindow = window;
    }
    setEditingEnabled(false);
    LetGamepadServiceAssignButtons();
    if (cam && focus) {
        // The focus is set once the window is active and navigation is on. Submit is then ignored
        // for this frame, so that the press that opened the window does not also trigger the newly
        // focused button.
        cam->setSelected(focus);
        cam->ignoreSubmitThisFrame();
    }
}

void scriptEditorUI::closeWindow() {
    // The slot window hides itself and reports through SelectionBoxClosed(), so only the other
    // windows are switched off here.
    if (engine::GameObject* w = m_openWindow.get())
        if (w != m_panelSaveAndLoad.get())
            w->setActive(false);
    m_openWindow.reset();
    setEditingEnabled(true);
    LetGamepadServiceAssignButtons();
    if (scriptEditorController* c = m_editorController.get())
        c->Release();
    if (engine::UICamera* cam = GUICamera.get()) {
        // Returns the focus to where it was before the window opened. Ignoring submit keeps the
        // press that closed the window from also triggering that control.
        cam->setSelected(m_previousSelection.get());
        cam->ignoreSubmitThisFrame();
    }
}

std::vector<std::string> scriptEditorUI::SlotNames() {
    return {scriptPlayerProfiles::sm_levelNames.begin(), scriptPlayerProfiles::sm_levelNames.end()};
}

std::string scriptEditorUI::SlotName(int slot) const {
    // A slot outside 0..MAX_LEVELS - 1 gets an empty name instead of reading past the array.
    if (slot < 0 || slot >= scriptPlayerProfiles::MAX_LEVELS)
        return {};
    return scriptPlayerProfiles::sm_levelNames[static_cast<size_t>(slot)];
}

void scriptEditorUI::OnButtonMessageLoad() {
    m_openMode = "load";
    openWindow(m_panelSaveAndLoad.get(), nullptr);
    if (engine::GameObject* box = m_panelSaveAndLoad.get()) {
        // SaveToSlot() can change a name between two openings, so the names are sent afresh each
        // time.
        box->sendMessage("UpdateSelectionNames", engine::MessageTexts(SlotNames()));
        box->sendMessage("OnMessageOpenInMode", std::string("load"));
    }
    showSlotThumbnails();
}

void scriptEditorUI::OnButtonMessageSave() {
    // A level file opened with --edit is where saving goes.
    if (!C::sm_levelFile.empty()) {
        // No slot window opens in this case, and the level text is copied to the clipboard only if
        // the file was written.
        if (scriptEditorController* c = m_editorController.get())
            if (c->SaveToLevelFile())
                if (engine::Device* device = engine().service<engine::Device>())
                    device->setClipboardText(c->GetLevelString());
        return;
    }
    m_openMode = "save";
    openWindow(m_panelSaveAndLoad.get(), nullptr);
    if (engine::GameObject* box = m_panelSaveAndLoad.get()) {
        box->sendMessage("UpdateSelectionNames", engine::MessageTexts(SlotNames()));
        box->sendMessage("OnMessageOpenInMode", std::string("save"));
    }
    showSlotThumbnails();
}

void scriptEditorUI::showSlotThumbnails() {
    for (size_t i = 0; i < m_slotThumbnails.size(); ++i) {
        engine::Sprite* picture = m_slotThumbnails[i].get();
        if (!picture)
            continue;
        const int slot = static_cast<int>(i);
        // Picture i belongs to slot i. Going through SlotLevel() means that an unnamed slot shows
        // the same built-in level that loading it would bring.
        const std::string level = SlotLevel(slot, SlotName(slot));
        if (!level.empty())
            picture->setTexture(m_thumbnails.Get(level));
        // A slot without a level keeps its old texture but is made fully transparent, so a stale
        // picture cannot be seen.
        picture->setAlpha(level.empty() ? 0.0f : 1.0f);
    }
}

std::string scriptEditorUI::SlotLevel(int slot, const std::string& name) {
    if (slot < 0 || slot >= scriptPlayerProfiles::MAX_LEVELS)
        return {};
    // An unnamed slot among the first ones stands for a built-in level. Slots count from 0 and
    // built-in levels from 1, so slot 0 asks for level 1. If there is no such level text, the
    // slot's saved text is used, as it is for a named slot.
    if (name.empty() && slot < LevelIds::LEVEL_BUILT_IN_COUNT)
        if (auto builtIn = scriptLevelData::GetLevelString(slot + 1))
            return std::string(*builtIn);
    return scriptPlayerProfiles::sm_levels[static_cast<size_t>(slot)];
}

void scriptEditorUI::SelectionBoxClosed() {
    // askBeforeLoading() tells the slot window to cancel and then opens the confirmation. Closing
    // here in that case would hide the question and re-enable editing before it was answered.
    if (m_openWindow && m_openWindow.get() != m_panelSaveAndLoad.get())
        return;  // the confirmation a load asked for is open now
    closeWindow();
}

void scriptEditorUI::LoadLevel(const std::vector<std::string>& vals) {
    int slot = 0;
    // vals holds the slot index and then the slot name. The index counts from 0 while the messages
    // count from 1, so "3" is reported as SLOT 4. Too few texts, a malformed number or an index
    // out of range ends the request without a change.
    if (vals.size() < 2 || !parseSlot(vals[0], slot) || slot < 0 || slot >= scriptPlayerProfiles::MAX_LEVELS)
        return;
    const std::string level = SlotLevel(slot, vals[1]);
    // An empty or damaged slot would take the level being edited with it: ask first.
    std::string error;
    if (level.empty()) {
        askBeforeLoading(slot, level, "SLOT " + std::to_string(slot + 1) + " IS EMPTY. CLEAR THE LEVEL?");
        return;
    }
    // The text is checked before the current level is replaced, and the reason for a failure goes
    // into the question.
    if (!EditorLevelCheck::Loads(level, error)) {
        askBeforeLoading(
            slot, level,
            "SLOT " + std::to_string(slot + 1) + " IS DAMAGED (" + error + "). LOAD WHAT CAN BE READ?");
        return;
    }
    loadSlotLevel(slot, level);
}

void scriptEditorUI::loadSlotLevel(int slot, const std::string& level) {
    scriptEditorController* c = m_editorController.get();
    if (!c)
        return;
    std::string error;
    // Also serves loads confirmed through OnButtonMessageClearOk(), so the level can be empty or
    // damaged here. A reading error does not end the method: the step is committed, the slot
    // becomes the current one, and the note says where reading stopped.
    c->ReplaceLevel(level, &error);
    c->CommitUndoStep();  // a load is undone like any edit
    C::sm_currentSlot = slot;
    c->SetNote("LOADED", error.empty() ? "Slot " + std::to_string(slot + 1) : "Stopped at: " + error);
    // Comes after ReplaceLevel(), so the widgets show the settings the level has now.
    SetLevelPropertyControls();
}

void scriptEditorUI::askBeforeLoading(int slot, std::string level, const std::string& question) {
    // Holds its own copy of the level text, so that confirming loads exactly what the question was
    // about. active is what tells OnButtonMessageClearOk() to load instead of clearing.
    m_pendingLoad = {true, slot, std::move(level)};
    if (engine::Label* l = m_confirmationText.get())
        l->setText(question);
    if (engine::GameObject* box = m_panelSaveAndLoad.get())
        box->sendMessage("OnButtonSelectionBoxCancel");
    // The slot window has been told to cancel itself, so its reference is dropped here and the
    // confirmation becomes the open window.
    m_openWindow.reset();
    openWindow(m_panelConfirmation.get(), nullptr);
    // The focus starts on the cancel button, held in ok, so that a hasty submit keeps the level
    // being edited.
    if (engine::GameObject* w = m_panelConfirmation.get())
        if (engine::GameObject* ok = scriptMisc::FindChildRecursive(w, "buttonCancel", false))
            if (auto* control = ok->getComponent<engine::Control>())
                if (engine::UICamera* cam = GUICamera.get())
                    cam->setSelected(control);
}

void scriptEditorUI::SaveLevel(const std::vector<std::string>& vals) {
    int slot = 0;
    // Only the form of the message is checked here; SaveToSlot() checks the range.
    if (vals.size() < 2 || !parseSlot(vals[0], slot))
        return;
    SaveToSlot(slot, vals[1]);
}

void scriptEditorUI::SaveToSlot(int slot, const std::string& name) {
    scriptEditorController* c = m_editorController.get();
    if (!c || slot < 0 || slot >= scriptPlayerProfiles::MAX_LEVELS)
        return;
    const std::string level = c->GetLevelString();
    // Name and text go into the profile arrays before the save call, which receives no level of
    // its own. If writing fails they remain in memory and the note reports the error.
    scriptPlayerProfiles::sm_levelNames[static_cast<size_t>(slot)] = name;
    scriptPlayerProfiles::sm_levels[static_cast<size_t>(slot)] = level;
    // Done before the write to disk, so the level text is on the clipboard even when that write
    // fails.
    if (engine::Device* device = engine().service<engine::Device>())
        device->setClipboardText(level);
    const bool saved = scriptSaveGameManager::ROVOD_SaveGame(engine(), false);
    C::sm_currentSlot = slot;
    c->SetNote(saved ? "SAVED" : "ERROR", saved ? "Slot " + std::to_string(slot + 1) + " \"" + name +
                                                      "\"; the level is on the clipboard too"
                                                : std::string("The slot could not be written to disk"));
}

void scriptEditorUI::OnButtonMessageClear() {
    // The confirmation window serves both clearing and loading. Forgetting an earlier pending load
    // here makes sure that OK means clear.
    m_pendingLoad = {};
    if (engine::Label* l = m_confirmationText.get())
        l->setText("CLEAR THE WHOLE LEVEL?");
    engine::GameObject* w = m_panelConfirmation.get();
    // Here the focus starts on OK, unlike the confirmation for a load, which starts on cancel.
    engine::GameObject* first = w ? scriptMisc::FindChildRecursive(w, "buttonOk", true) : nullptr;
    openWindow(w, first ? first->getComponent<engine::Control>() : nullptr);
}

void scriptEditorUI::OnButtonMessageClearOk() {
    // Moving the struct leaves its active flag set in the source, so the member is reset
    // explicitly; otherwise a later OK could repeat this load.
    PendingLoad pending = std::move(m_pendingLoad);
    m_pendingLoad = {};
    // Closed before the level changes, so the controller has its controls back and any held button
    // is released by then.
    closeWindow();
    scriptEditorController* c = m_editorController.get();
    if (!c)
        return;
    if (pending.active) {
        loadSlotLevel(pending.slot, pending.level);
        return;
    }
    c->ClearLevel(true);
    // Reports the clearing as an edit, as the other direct changes to the level do.
    c->NoteEdit();
}

void scriptEditorUI::OnButtonMessageClearCancel() {
    // Forgets the level text waiting to be loaded; the level being edited has not been touched.
    m_pendingLoad = {};
    closeWindow();
}

void scriptEditorUI::OnButtonMessageSubmitToContest() {
    engine::GameObject* w = m_panelSubmitToContest.get();
    // The focus starts on cancel, so a repeated submit does not send the level.
    engine::GameObject* cancel = w ? scriptMisc::FindChildRecursive(w, "buttonCancel", true) : nullptr;
    openWindow(w, cancel ? cancel->getComponent<engine::Control>() : nullptr);
}

void scriptEditorUI::OnButtonMessageSubmitToContestSubmit() {
    closeWindow();
    if (scriptEditorController* c = m_editorController.get())
        c->SubmitToContest();
    // The button is hidden after a submission, and nothing in this class shows it again.
    if (engine::Control* b = m_submitToContestButton.get())
        b->gameObject().setActive(false);
}

void scriptEditorUI::OnButtonMessageSubmitToContestCancel() {
    closeWindow();
}

void scriptEditorUI::OnButtonMessageGenerate() {
    engine::GameObject* w = m_panelGeneratorSettings.get();
    engine::GameObject* first =
        w ? scriptMisc::FindChildRecursive(w, "buttonGeneratorGenerate", true) : nullptr;
    openWindow(w, first ? first->getComponent<engine::Control>() : nullptr);
}

void scriptEditorUI::OnButtonMessageGeneratorGenerate() {
    scriptPlayerProfiles::GeneratorParameters p;
    std::string error;
    // Without a settings window the default settings text is parsed instead. DEFAULT_SETTINGS must
    // stay valid, because the parsed result is dereferenced directly.
    if (const scriptGeneratorSettingsWindow* settings = m_generatorSettings.get())
        p = settings->Parameters();
    else
        p = *scriptPlayerProfiles::ParseGeneratorParameters(scriptGeneratorSettingsWindow::DEFAULT_SETTINGS,
                                                            error);
    // The new level is made completely before the current one is touched, so the failure branch
    // below can return with the old level intact.
    const std::optional<std::string> level = scriptPlayerProfiles::GenerateLevel(
        p.size, p.playersN, p.theme, p.gunTurrets, p.rocketTurrets, p.ufos, error);
    closeWindow();
    scriptEditorController* c = m_editorController.get();
    if (!c)
        return;
    if (!level) {
        c->SetNote("ERROR", "The generator failed: " + error);
        return;
    }
    c->ReplaceLevel(*level);
    // Committed right after the replacement, so the whole generated level is a single undo step.
    c->CommitUndoStep();
    c->SetNote("GENERATED", "A new cave; undo brings the old level back");
    // Brings the selectors, check boxes and gravity slider in line with the generated level's
    // settings, as after loading a slot.
    SetLevelPropertyControls();
}

void scriptEditorUI::OnButtonMessageGeneratorCancel() {
    closeWindow();
}
