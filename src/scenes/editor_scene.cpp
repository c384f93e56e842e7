/*
 * Builds the level editor's object tree in one call: first the world (templates, terrain, camera,
 * backdrop and light), then the input disabler and the controller, and last the interface. Nearly
 * all widgets report to one panel object by message name, so a name used here has to match the one
 * the receiver handles. The builders for the columns, the help box and the windows run only once
 * the panel, controller and disabler exist, because they store widgets in fields of those three.
 * The sprites behind the columns and the help box also go into the disabler's Colliders.
 */
#include "scenes/editor_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "common/script_misc.h"
#include "editor/script_editor_controller.h"
#include "editor/script_editor_input_disabler.h"
#include "editor/script_editor_ui.h"
#include "editor/script_text_input_helper.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_types.h"
#include "scenes/generator_settings_window_layout.h"
#include "screens/script_generator_settings_window.h"
#include "players/script_save_game_manager.h"
#include "presentation/background_setup.h"
#include "presentation/script_background_manager.h"
#include "scenes/menu_look.h"
#include "scenes/selection_box_window.h"
#include "screens/script_quick_result_box.h"
#include "screens/script_selection_box_ui.h"
#include "screens/two_button_selector_manager.h"
#include "world/script_level_camera.h"
#include "world/script_level_item_templates.h"
#include "world/terrain_setup.h"

namespace scenes {
namespace {

using engine::Vec2;
using C = scriptEditorController;

// The alpha of 0.88 lets a little of the level show through behind the columns and the help box.
constexpr engine::Color kPanelColor{0.05f, 0.07f, 0.12f, 0.88f};
constexpr engine::Color kToolButton{0.18f, 0.42f, 0.38f, 1.0f};
constexpr float kFont = 19.0f;

// A panel button: the click goes to the panel; held buttons also tell when they go down and up.
engine::Button& panelButton(engine::GameObject& parent, engine::GameObject& panel, const std::string& name,
                            const std::string& text, Vec2 size, Vec2 at, const std::string& message,
                            bool held, engine::Color color = menu::kButton) {
    // A held button passes no click message. Its message becomes the press message below, so one
    // name serves either the press or the click and is not meant for both.
    engine::Button& b =
        menu::button(parent, name, text, size, at, &panel, held ? std::string() : message, color);
    // Each held button sends the same release message, so the name alone does not tell the
    // receiver which button was let go.
    if (held) {
        b.setPressMessage(message);
        b.setReleaseMessage("OnButtonMessageRelease");
    }
    b.setSelectable(false);  // the keys pan the level; windows have their own focus
    // The label is made inside menu::button, so its size can only be changed afterwards; a button
    // without a label is left as it is.
    if (auto* label = b.gameObject().getComponentInChildren<engine::Label>())
        label->setFontSize(kFont);
    return b;
}

// An empty parent for a set of controls, so that the set can be switched on or off as one. Some
// sets occupy the same place in the column and would draw over each other if they were active
// together.
engine::GameObject& group(engine::Engine& e, engine::GameObject& parent, const char* name) {
    return e.createObject(name, &parent);
}

engine::Label& centred(engine::GameObject& parent, const std::string& name, const std::string& text, Vec2 at,
                       float size = kFont) {
    // The label is returned so that callers can chain a colour or a width limit, or keep its
    // address in the panel.
    engine::Label& l = engine::makeLabel(parent, name, text, size, at);
    l.setAlignment(engine::TextAlign::Center);
    return l;
}

engine::CheckBox& checkBox(engine::GameObject& parent, engine::GameObject& panel, const char* name,
                           const char* text, const char* message, Vec2 at) {
    engine::CheckBox& c = engine::makeCheckBox(parent, name, text, false, at);
    c.setTarget(&panel);
    c.setChangeMessage(message);
    // As with the panel buttons, the focus stays off the box so that the keys go on panning the
    // level.
    c.setSelectable(false);
    if (auto* label = c.gameObject().getComponentInChildren<engine::Label>())
        label->setFontSize(kFont);
    return c;
}

engine::Slider& slider(engine::GameObject& parent, engine::GameObject& panel, const char* name,
                       const char* message, Vec2 at) {
    // Starts at 0.5 whichever quantity it stands for; the number shown beside it is a separate
    // label that the caller makes.
    engine::Slider& s = engine::makeSlider(parent, name, {170, 14}, 0.5f, 0, at);
    s.setTarget(&panel);
    s.setChangeMessage(message);
    s.setSelectable(false);
    return s;
}

void buildLeftColumn(engine::Engine& e, engine::GameObject& root, engine::GameObject& panel,
                     scriptEditorInputDisabler& disabler, scriptEditorController& controller) {
    // The back is 176 wide and centred on -552, so the column runs from -640 to -464, the left
    // edge of a 1280 wide screen.
    engine::GameObject& left = e.createObject("panelLeft", &root);
    left.addComponent<engine::Panel>(2);
    engine::Sprite& back = engine::makeSprite(left, "Background-Panel", {176, 720}, kPanelColor, {-552, 0});
    back.setDepth(-5);
    // The disabler gets the full-size back and not the single buttons, so the gaps between the
    // buttons count as part of the column too.
    disabler.Colliders.emplace_back(&back);
    // The tool flag decides both the behaviour and the look: a tool is a held button in
    // kToolButton, the others are click buttons in the menu colour.
    struct Entry {
        const char* name;
        const char* text;
        const char* message;
        bool tool;
    };
    // The order of the table is the order on the screen from top to bottom. CONTEST has to stay
    // the last entry before the tools, since the wider gap that parts the two sets follows it.
    static constexpr Entry kEntries[] = {
        {"buttonBack", "MAIN MENU", "OnButtonMessageBack", false},
        {"buttonClear", "CLEAR", "OnButtonMessageClear", false},
        {"buttonLoad", "LOAD", "OnButtonMessageLoad", false},
        {"buttonSave", "SAVE", "OnButtonMessageSave", false},
        {"buttonTest", "TEST PLAY", "OnButtonMessageTest", false},
        {"buttonGenerate", "GENERATE", "OnButtonMessageGenerate", false},
        {"buttonSubmitToContest", "CONTEST", "OnButtonMessageSubmitToContest", false},
        {"buttonSelect", "SELECT", "OnButtonMessageSelect", true},
        {"buttonDelete", "DELETE", "OnButtonMessageDelete", true},
        {"buttonClone", "CLONE", "OnButtonMessageClone", true},
        {"buttonPolygon", "POLYGON", "OnButtonMessagePolygon", true},
        {"buttonSpawn", "SPAWN POINT", "OnButtonMessageSpawn", true},
        {"buttonBase", "BASE", "OnButtonMessageBase", true},
        {"buttonPhysics", "OBJECT", "OnButtonMessagePhysics", true},
        {"buttonDecorations", "DECORATION", "OnButtonMessageDecorations", true},
    };
    // The first button sits at 328 and each one lowers y for the next: CONTEST, the seventh, lands
    // on 64, SELECT on 8 after the wider gap, and DECORATION, the last, on -300.
    float y = 328.0f;
    for (const Entry& entry : kEntries) {
        // Tools act on the frame they go down; the rest on the click.
        engine::Button& b = panelButton(left, panel, entry.name, entry.text, {156, 38}, {-552, y},
                                        entry.message, entry.tool, entry.tool ? kToolButton : menu::kButton);
        // The comparison goes through string_view because comparing the bare const char pointers
        // would compare addresses and not text.
        if (std::string_view(entry.name) == "buttonSubmitToContest")
            controller.m_submitToContestButton = &b.gameObject();
        // The step is 56 after CONTEST and 44 after any other entry. Buttons are 38 high, so the
        // usual gap is 6 and the one before the tools is 18.
        y -= entry.tool || std::string_view(entry.name) != "buttonSubmitToContest" ? 44.0f : 56.0f;
    }
}

void buildRightColumn(engine::Engine& e, engine::GameObject& root, engine::GameObject& panelObject,
                      scriptEditorUI& ui, scriptEditorInputDisabler& disabler) {
    // The column is 220 wide and centred on x = 530, so it runs from 420 to 640. Controls that
    // belong to a selection or to the level sit in named groups, while the heading and the view
    // buttons hang directly on the column and are not affected when a group is switched off.
    engine::GameObject& right = e.createObject("panelRight", &root);
    right.addComponent<engine::Panel>(2);
    engine::Sprite& back = engine::makeSprite(right, "Background-Panel", {220, 720}, kPanelColor, {530, 0});
    back.setDepth(-5);
    disabler.Colliders.emplace_back(&back);
    constexpr float x = 530.0f;
    centred(right, "valueSelection", "LEVEL PROPERTIES", {x, 330}, 22.0f).setColor(menu::kValue);

    engine::GameObject& type = group(e, right, "typeChangeControls");
    // The last argument makes these held buttons, so the panel hears both the press and the
    // release and can tell how long a button stays down. The same goes for the scale, rotation,
    // flip and view buttons.
    panelButton(type, panelObject, "buttonTypePrev", "<", {40, 38}, {x - 82, 288}, "OnButtonMessageTypePrev",
                true);
    panelButton(type, panelObject, "buttonTypeNext", ">", {40, 38}, {x + 82, 288}, "OnButtonMessageTypeNext",
                true);
    // The arrows are 40 wide and centred 82 to either side, which leaves 124 between them; the
    // limit of 118 keeps a long type name clear of both.
    centred(type, "valueType", "", {x, 288}, 17.0f).setMaxWidth(118);

    engine::GameObject& scale = group(e, right, "scaleControls");
    // Pairs of buttons 96 wide at 50 to either side leave a gap of 4 in the middle and span 432 to
    // 628, inside the column.
    panelButton(scale, panelObject, "buttonScaleDown", "SMALLER", {96, 38}, {x - 50, 242},
                "OnButtonMessageScaleDown", true);
    panelButton(scale, panelObject, "buttonScaleUp", "BIGGER", {96, 38}, {x + 50, 242},
                "OnButtonMessageScaleUp", true);
    engine::GameObject& rotation = group(e, right, "rotationControls");
    panelButton(rotation, panelObject, "buttonRotateLeft", "TURN L", {96, 38}, {x - 50, 198},
                "OnButtonMessageRotateLeft", true);
    panelButton(rotation, panelObject, "buttonRotateRight", "TURN R", {96, 38}, {x + 50, 198},
                "OnButtonMessageRotateRight", true);
    engine::GameObject& flip = group(e, right, "flipControls");
    panelButton(flip, panelObject, "buttonFlipX", "FLIP X", {96, 38}, {x - 50, 154}, "OnButtonMessageFlipX",
                true);
    panelButton(flip, panelObject, "buttonFlipY", "FLIP Y", {96, 38}, {x + 50, 154}, "OnButtonMessageFlipY",
                true);
    engine::GameObject& depth = group(e, right, "depthControls");
    centred(depth, "captionDepth", "DEPTH", {x - 40, 114}).setColor(menu::kCaption);
    // The panel keeps both the label and the slider because they are not tied to each other:
    // moving the slider sends a message, and the text changes only when something writes it.
    ui.m_depthValue = &centred(depth, "valueDepth", "0.0", {x + 60, 114});
    ui.m_depthSlider = &slider(depth, panelObject, "sliderDepth", "OnSliderChangeDepth", {x, 88});
    engine::GameObject& gravity = group(e, right, "useGravityControls");
    checkBox(gravity, panelObject, "checkboxUseGravity", "GRAVITY", "OnCheckboxUseGravity", {x - 80, 50});
    engine::GameObject& isStatic = group(e, right, "isStaticControls");
    checkBox(isStatic, panelObject, "checkboxIsStatic", "STATIC", "OnCheckboxIsStatic", {x - 80, 12});
    // This box has the same position as the GRAVITY box above, so addVerticesControls and
    // useGravityControls must not be shown at the same time.
    engine::GameObject& vertices = group(e, right, "addVerticesControls");
    checkBox(vertices, panelObject, "checkboxAddVertices", "ADD VERTICES", "OnCheckboxAddVertices",
             {x - 80, 50});

    // The level's own settings start at the height of the type row and run down over the object
    // controls, so this group takes turns with those groups in the same space.
    engine::GameObject& level = group(e, right, "levelProperties");
    checkBox(level, panelObject, "checkboxCameraScrollX", "SCROLL X", "OnCheckboxCameraScrollX",
             {x - 80, 284});
    checkBox(level, panelObject, "checkboxCameraScrollY", "SCROLL Y", "OnCheckboxCameraScrollY",
             {x - 80, 244});
    centred(level, "captionGravity", "GRAVITY", {x - 40, 204}).setColor(menu::kCaption);
    ui.m_gravityValue = &centred(level, "valueGravity", "10", {x + 60, 204});
    ui.m_gravitySlider = &slider(level, panelObject, "sliderGravity", "OnSliderChangeGravity", {x, 178});
    centred(level, "captionBackground", "BACKGROUND", {x, 140}).setColor(menu::kCaption);
    // The first element spells out std::pair so that the type of the list can be deduced; the
    // second is then converted to that type.
    for (const auto& [name, y] :
         {std::pair{"bgImageTwoButtonSelector", 106.0f}, {"bgMusicTwoButtonSelector", 32.0f}})
        if (engine::Label* l = menu::selector(e, level, name, {x, y}, 210, true, nullptr).m_label.get())
            l->setFontSize(17.0f);
    centred(level, "captionMusic", "MUSIC", {x, 66}).setColor(menu::kCaption);

    // The camera, at the bottom.
    centred(right, "captionView", "VIEW", {x, -150}).setColor(menu::kCaption);
    panelButton(right, panelObject, "buttonZoomIn", "ZOOM +", {96, 38}, {x - 50, -190},
                "OnButtonMessageZoomIn", true);
    panelButton(right, panelObject, "buttonZoomOut", "ZOOM -", {96, 38}, {x + 50, -190},
                "OnButtonMessageZoomOut", true);
    // The four direction buttons form a cross: UP and DOWN on the centre line at -236 and -324,
    // LEFT and RIGHT 74 to either side at -280.
    panelButton(right, panelObject, "buttonUp", "UP", {70, 38}, {x, -236}, "OnButtonMessageUp", true);
    panelButton(right, panelObject, "buttonLeft", "LEFT", {70, 38}, {x - 74, -280}, "OnButtonMessageLeft",
                true);
    panelButton(right, panelObject, "buttonRight", "RIGHT", {70, 38}, {x + 74, -280}, "OnButtonMessageRight",
                true);
    panelButton(right, panelObject, "buttonDown", "DOWN", {70, 38}, {x, -324}, "OnButtonMessageDown", true);
}

// Neither label is stored in a field here, so code that changes the help text has to find the
// labels in the object tree. Renaming "helpBoxTitle" or "helpBoxText" therefore needs a matching
// change wherever they are looked up.
void buildHelpBox(engine::GameObject& root, scriptEditorInputDisabler& disabler) {
    engine::GameObject& help = root.engine().createObject("helpBox", &root);
    help.addComponent<engine::Panel>(2);
    engine::Sprite& back = engine::makeSprite(help, "Background-Help", {600, 66}, kPanelColor, {-10, -325});
    back.setDepth(-5);
    disabler.Colliders.emplace_back(&back);
    engine::Label& title = centred(help, "helpBoxTitle", "HELLO", {-10, -307}, 20.0f);
    title.setBold(true);
    title.setColor(menu::kValue);
    // A limit of 580 on a back 600 wide leaves a margin of 10 at each side.
    centred(help, "helpBoxText", "Welcome to Editor", {-10, -337}, 17.0f).setMaxWidth(580);
}

// Unlike panelButton, this leaves the button selectable and sends on the click, since a window is
// worked with keys and gamepad as well as the pointer.
engine::Button& windowButton(engine::GameObject& window, engine::GameObject& panel, const char* name,
                             const char* text, Vec2 at, const char* message) {
    return menu::button(window, name, text, {180, 50}, at, &panel, message);
}

// Links both directions at once, so that going right and then left returns to the start. The outer
// sides of the pair are not touched.
void linkRow(engine::Button& a, engine::Button& b) {
    a.setNeighbour(engine::NavDirection::Right, &b);
    b.setNeighbour(engine::NavDirection::Left, &a);
}

engine::GameObject& buildConfirmation(engine::Engine& e, engine::GameObject& root, engine::GameObject& panel,
                                      scriptEditorUI& ui) {
    engine::GameObject& w = menu::modalPanel(e, root, "panelConfirmation", 20, {620, 230});
    engine::Label& text = centred(w, "confirmationText", "CLEAR THE WHOLE LEVEL?", {0, 40}, 24.0f);
    text.setMaxWidth(580);
    // The panel keeps the label so that the question can be reworded; the buttons go on sending
    // the clear messages whatever the text says.
    ui.m_confirmationText = &text;
    linkRow(windowButton(w, panel, "buttonOk", "OK", {-110, -55}, "OnButtonMessageClearOk"),
            windowButton(w, panel, "buttonCancel", "CANCEL", {110, -55}, "OnButtonMessageClearCancel"));
    return w;
}

// Two receivers are involved: the buttons report to the panel, while the text typed into the
// fields goes to the controller object.
engine::GameObject& buildContest(engine::Engine& e, engine::GameObject& root, engine::GameObject& panel,
                                 engine::GameObject& controller) {
    engine::GameObject& w = menu::modalPanel(e, root, "panelSubmitToContest", 20, {640, 380});
    centred(w, "title", "SUBMIT TO THE LEVEL CONTEST", {0, 150}, 28.0f).setBold(true);
    const struct {
        const char* name;
        const char* caption;
        const char* function;
        float y;
    } kFields[] = {
        {"inputName", "NAME", "OnSubmitToContestName", 80},
        {"inputEMail", "E-MAIL", "OnSubmitToContestEMail", 20},
        {"inputLevelName", "LEVEL NAME", "OnSubmitToContestLevelName", -40},
    };
    // Holds the controls in the order in which Down visits them: the three fields, then SUBMIT.
    std::vector<engine::Control*> column;
    for (const auto& f : kFields) {
        centred(w, std::string("caption") + f.name, f.caption, {-200, f.y}).setColor(menu::kCaption);
        engine::TextField& field = engine::makeTextField(w, f.name, {340, 44}, "", 40, {90, f.y});
        // The helper names the object and the function that take this field's text, which gives
        // each field a handler of its own on the controller.
        auto& helper = field.gameObject().addComponent<scriptTextInputHelper>();
        helper.Handler = &controller;
        helper.HandlerFunction = f.function;
        column.push_back(&field);
    }
    engine::Button& submit = windowButton(w, panel, "buttonSubmit", "SUBMIT", {-110, -130},
                                          "OnButtonMessageSubmitToContestSubmit");
    engine::Button& cancel =
        windowButton(w, panel, "buttonCancel", "CANCEL", {110, -130}, "OnButtonMessageSubmitToContestCancel");
    linkRow(submit, cancel);
    column.push_back(&submit);
    // Links each control with the next in both directions; with four entries that makes three
    // pairs. Writing the test as i + 1 < size avoids size - 1, which would wrap round for an empty
    // vector.
    for (size_t i = 0; i + 1 < column.size(); ++i) {
        column[i]->setNeighbour(engine::NavDirection::Down, column[i + 1]);
        column[i + 1]->setNeighbour(engine::NavDirection::Up, column[i]);
    }
    // SUBMIT is the last of the four entries, so size - 2 is index 2, the level name field. Up
    // from CANCEL therefore leads to the same field as Up from SUBMIT, while Down from that field
    // goes to SUBMIT.
    cancel.setNeighbour(engine::NavDirection::Up, column[column.size() - 2]);
    return w;
}

// The save and load window: ten home-made slots, names editable when saving, a picture of
// each slot's level inside its name field.
void buildSaveAndLoad(engine::Engine& e, engine::GameObject& root, engine::GameObject& panelObject,
                      scriptEditorUI& panel) {
    SelectionBoxLayout layout;
    layout.nameWidth = 440.0f;
    layout.nameMaxLength = 30;
    scriptSelectionBoxUI& box = selectionBoxWindow(e, root, "panelSaveAndLoad", layout);
    // The Mode lists and TextInputEnabledInMode run in parallel: index 0 is loading and index 1 is
    // saving. A new mode needs an entry at the same index in each of them.
    box.Modes = {"load", "save"};
    box.ModeTitles = {"LOAD A LEVEL", "SAVE THE LEVEL"};
    box.ModeSelectionButtonLabels = {"LOAD", "SAVE"};
    box.ModeInputHandlers = {engine::Ref<engine::GameObject>(&panelObject),
                             engine::Ref<engine::GameObject>(&panelObject)};
    box.ModeSelectionFunctions = {"LoadLevel", "SaveLevel"};
    box.ModeInputChangedFunctions = {"", ""};
    box.TextInputEnabledInMode = {false, true};
    // These two lists pair up with each other and not with the modes: one handler and the one
    // function called on it.
    box.WhenClosingHandlers = {engine::Ref<engine::GameObject>(&panelObject)};
    box.WhenClosingFunctions = {"SelectionBoxClosed"};
    box.CloseAfterSelection = true;
    panel.m_panelSaveAndLoad = &box.gameObject();
    // A slot without an "input" child is skipped and adds no entry, so an index into
    // m_slotThumbnails matches the one in Slots only while every slot has that child.
    for (const auto& slot : box.Slots) {
        engine::GameObject* input = scriptMisc::FindChildRecursive(slot.get(), "input", true);
        if (!input)
            continue;
        // With a name field 440 wide the centre lies at 220 - 44 = 176. The picture is 80 wide and
        // so spans 136 to 216, which leaves 4 to the right edge of the field.
        engine::Sprite& picture = engine::makeSprite(*input, "thumbnail", {80, 42}, {1, 1, 1, 1},
                                                     {layout.nameWidth * 0.5f - 44.0f, 0});
        picture.setDepth(2);
        panel.m_slotThumbnails.emplace_back(&picture);
    }
}

}  // namespace

// The function keeps nothing itself. It wires up objects that the engine holds, so the addresses
// it stores in the fields stay good after it returns.
void buildEditorScene(engine::Engine& e) {
    // The level: templates, the editor camera (the level camera the level string records),
    // terrain, backdrop and a light.
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(e, true);
    createPolygonManager(e, scriptSaveGameManager::GetMaterialQualityLevel(), 0.0f);
    // The result is used without a check, so the template set must already contain a level camera;
    // this is why the templates are made first.
    scriptLevelCamera& levelCamera = *templates.FirstCamera();
    engine::GameObject& cameraObject = levelCamera.gameObject();
    // The rendering camera goes on the level camera's own object, so moving the editor's view
    // moves the level camera with it.
    auto& camera = cameraObject.addComponent<engine::Camera>();
    // The view starts at the size the level camera holds, so the two agree from the first frame.
    camera.setOrthographicSize(levelCamera.m_orthographicSize);
    // The interface has a camera of its own; without this mask the level camera would draw the UI
    // layer as well.
    camera.setCullingMask(~engine::kUILayerMask);
    camera.setBackgroundColor({0.02f, 0.03f, 0.06f, 1});
    LetBackgroundShowThrough(camera);
    engine::GameObject& backdropHolder = e.createObject("Backdrop");
    const BackgroundSet backdrop =
        AddBackgroundSet(e, backdropHolder, 0, engine::ViewportRect{}, true, BackgroundTemplates::Make());
    engine::GameObject& light = e.createObject("Light");
    light.transform().setPosition({0, 0, -300});
    auto& lamp = light.addComponent<engine::Light>();
    lamp.setColor({1.0f, 0.97f, 0.9f, 1.0f});
    // The range is far larger than the 300 between the light and the plane z = 0, so parts of the
    // level a long way to the side are still within reach.
    lamp.setRange(6000);
    lamp.setIntensity(0.5f);

    // The panel reads the pointer before the controller acts on it.
    engine::GameObject& disablerObject = e.createObject("EditorInputDisabler");
    auto& disabler = disablerObject.addComponent<scriptEditorInputDisabler>();
    engine::GameObject& controllerObject = e.createObject("EditorController");
    auto& controller = controllerObject.addComponent<scriptEditorController>();
    controller.m_cameraBackground = backdrop.camera;
    controller.m_light = &light;

    engine::Interface ui = engine::makeInterface(e, "UI Root (2D)");
    engine::GameObject& root = *ui.rootObject;
    // The interface camera draws after the level camera and clears nothing; clearing the colour
    // here would wipe out the level already drawn beneath.
    ui.camera->camera()->setClearMode(engine::ClearMode::None);
    ui.camera->camera()->setDepth(10);
    // Set only now because the disabler is created before the interface and its camera exist.
    disabler.UsedCamera = ui.camera;
    // This object has to exist before the builders run, as they store its address as the target of
    // their widgets.
    engine::GameObject& panelObject = e.createObject("EditorUI", &root);
    auto& panel = panelObject.addComponent<scriptEditorUI>();
    panel.GUICamera = ui.camera;
    ui.camera->setCancelHandler(&panelObject, "OnCancel");

    buildLeftColumn(e, root, panelObject, disabler, controller);
    buildRightColumn(e, root, panelObject, panel, disabler);
    buildHelpBox(root, disabler);
    panel.m_panelConfirmation = &buildConfirmation(e, root, panelObject, panel);
    // The controller object is passed as well, because it takes the text of the contest fields.
    panel.m_panelSubmitToContest = &buildContest(e, root, panelObject, controllerObject);
    scriptGeneratorSettingsWindow& generator =
        buildGeneratorSettingsWindow(e, root, "panelGeneratorSettings", 20, panelObject);
    // The panel keeps the window twice: the object, for showing and hiding it, and the component,
    // for its choices.
    panel.m_panelGeneratorSettings = &generator.gameObject();
    panel.m_generatorSettings = &generator;
    buildSaveAndLoad(e, root, panelObject, panel);
    controller.m_quickResultBox = &menu::resultBox(e, root);
}

}  // namespace scenes
