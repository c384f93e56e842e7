/*
 * Builds the settings screen and hands its live widgets to one scriptSettingsManager component.
 * Sliders and check boxes come from constant tables, and a row's index is also the slot its widget
 * takes in the manager's arrays. The address field and the buttons report by message name to the
 * manager's object, which is therefore created first. Navigation is wired once the widgets exist,
 * first by linkNeighbours and then by a few calls that adjust its result. The key window is a
 * modal panel that starts hidden.
 */
#include "scenes/settings_scene.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_factory.h"
#include "scenes/menu_look.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_settings_manager.h"
#include "screens/two_button_selector_manager.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vec2;
using Settings = scriptSettingsManager;

// One row of the left window: the caption, the slider and the value label share y. The name is the
// slider's object name and the end of the labels' names, so sliderMusic also gives
// captionsliderMusic and labelsliderMusic.
struct SliderRow {
    const char* name;
    const char* caption;
    int steps;  // 0: free, moved by keys in steps of 5 %
    float y;
};
// The order is a contract: row i fills m_sliders[i] and m_sliderLabels[i]. Raising SLIDER_COUNT
// needs a new row here, because a row left out would be zeroed and its null name would reach
// std::string.
constexpr SliderRow kSliders[Settings::SLIDER_COUNT] = {
    {"sliderMusic", "MUSIC VOLUME", 0, 215},
    {"sliderSound", "SOUND VOLUME", 0, 150},
    {"sliderQuality", "GRAPHICS QUALITY", 5, 85},
};

struct CheckRow {
    const char* name;
    const char* caption;
};
// Row i becomes m_checkBoxes[i], so moving a row changes which caption an index of the manager
// stands for.
constexpr CheckRow kChecks[Settings::CHECK_COUNT] = {
    {"checkBackgroundStars", "BACKGROUND STARS"},
    {"checkShowNetStatus", "SHOW NETWORK STATUS"},
    {"checkShowPlayersNames", "SHOW PLAYER NAMES"},
    {"checkHalfResolution", "HALF RESOLUTION"},
    {"checkVSync", "VERTICAL SYNC"},
    {"checkOverscan", "TV OVERSCAN"},
    {"checkForceNAT", "FORCE NAT PUNCH-THROUGH"},
    {"checkFullScreen", "FULL SCREEN"},
};

// Bright and two-toned at high quality, plainer at medium, flat grey at low.
constexpr std::array<std::array<Color, 2>, 3> kMaterialSets = {{
    {Color{0.95f, 0.55f, 0.2f, 1.0f}, Color{1.0f, 0.95f, 0.6f, 1.0f}},
    {Color{0.7f, 0.45f, 0.25f, 1.0f}, Color{0.8f, 0.7f, 0.5f, 1.0f}},
    {Color{0.45f, 0.45f, 0.45f, 1.0f}, Color{0.45f, 0.45f, 0.45f, 1.0f}},
}};

// The texts keep the order of WINDOW_SIZES, so an item's index in the selector is also an index
// into that table. A width of 0 marks the entry without a size of its own; a pair of 1280 and 720
// would read 1280 x 720.
std::vector<std::string> windowSizeItems() {
    std::vector<std::string> items;
    for (const auto& [w, h] : Settings::WINDOW_SIZES)
        items.push_back(w == 0 ? "AS OPENED" : std::to_string(w) + " x " + std::to_string(h));
    return items;
}

// The pivot is moved to the middle of the left edge, so at.x is where the text begins. A label
// that is filled in later grows to the right and keeps its start.
engine::Label& leftCaption(engine::GameObject& parent, const std::string& name, const std::string& text,
                           Vec2 at, float size = 22.0f) {
    engine::Label& l = menu::caption(parent, name, text, at, size);
    l.setPivot({0.0f, 0.5f});
    return l;
}

// Finds the selector's focusable bar by name among its direct children. The result is null when no
// child is called selection or when that child has no Control, so callers must test it.
engine::Control* barOf(TwoButtonSelectorManager& selector) {
    for (engine::GameObject* child : selector.gameObject().children())
        if (child->name() == "selection")
            return child->getComponent<engine::Control>();
    return nullptr;
}

// Left and right move a slider, so the way across the two windows goes through the address
// field; up and down walk each column, and both columns end at the back button.
void linkNeighbours(Settings& m, engine::TextField& server, TwoButtonSelectorManager& sizes,
                    engine::Button& back) {
    using engine::NavDirection;
    // Links both ways: d leads from a to b, and back leads from b to a. Giving the same direction
    // twice makes a link from a to b alone.
    auto link = [](engine::Control* a, NavDirection d, engine::Control* b, NavDirection back) {
        a->setNeighbour(d, b);
        if (back != d)
            b->setNeighbour(back, a);
    };
    for (int i = 0; i + 1 < Settings::SLIDER_COUNT; ++i)
        link(m.m_sliders[static_cast<size_t>(i)].get(), NavDirection::Down,
             m.m_sliders[static_cast<size_t>(i) + 1].get(), NavDirection::Up);
    link(m.m_sliders.back().get(), NavDirection::Down, &server, NavDirection::Up);
    link(&server, NavDirection::Down, &back, NavDirection::Up);
    for (int i = 0; i + 1 < Settings::CHECK_COUNT; ++i)
        link(m.m_checkBoxes[static_cast<size_t>(i)].get(), NavDirection::Down,
             m.m_checkBoxes[static_cast<size_t>(i) + 1].get(), NavDirection::Up);
    // Left from a check box goes to the slider with the same index, and to the address field once
    // the sliders run out: with three sliders, boxes 0 to 2 reach a slider and box 3 onwards the
    // field. The cast gives both arms of the choice a common type.
    for (int i = 0; i < Settings::CHECK_COUNT; ++i)
        m.m_checkBoxes[static_cast<size_t>(i)].get()->setNeighbour(
            NavDirection::Left, i < Settings::SLIDER_COUNT
                                    ? static_cast<engine::Control*>(m.m_sliders[static_cast<size_t>(i)].get())
                                    : &server);
    // One way: Left from the first check box returns to the first slider, not to this field.
    server.setNeighbour(NavDirection::Right, m.m_checkBoxes.front().get());
    m.m_sliders.front().get()->setNeighbour(NavDirection::Up, &back);
    // The bar joins the right column between the last check box and the back button. Without it
    // none of these links are made, the first check box's Up among them.
    if (engine::Control* bar = barOf(sizes)) {
        link(m.m_checkBoxes.back().get(), NavDirection::Down, bar, NavDirection::Up);
        bar->setNeighbour(NavDirection::Down, &back);
        back.setNeighbour(NavDirection::Right, bar);
        m.m_checkBoxes.front().get()->setNeighbour(NavDirection::Up, &back);
    }
}

// The two keyboard sets side by side, one button per key.
void buildKeysWindow(engine::Engine& e, engine::GameObject& root, Settings& manager,
                     engine::GameObject& target) {
    engine::GameObject& panel = menu::modalPanel(e, root, "keysWindow", 20, {900, 520});
    menu::title(panel, "PILOT KEYS", {0, 215}, 34.0f);
    for (int set = 0; set < Settings::KEY_SETS; ++set) {
        const float x = set == 0 ? -220.0f : 220.0f;
        menu::caption(panel, "captionKeys" + std::to_string(set + 1),
                      set == 0 ? "KEYBOARD SET 1" : "KEYBOARD SET 2", {x, 160}, 22.0f);
        for (int a = 0; a < Settings::KEY_ACTIONS; ++a) {
            // Set first, then action, both counted from 0: the fourth key of the second set is
            // buttonKey13 and sends OnButtonMessageKey13.
            const std::string id = std::to_string(set) + std::to_string(a);
            engine::Button& b =
                menu::button(panel, "buttonKey" + id, "", {400, 48},
                             {x, 110.0f - 52.0f * static_cast<float>(a)}, &target, "OnButtonMessageKey" + id);
            manager.m_keyButtons[static_cast<size_t>(set)][static_cast<size_t>(a)] =
                engine::Ref<engine::Button>(&b);
        }
    }
    engine::Button& done = menu::button(panel, "buttonKeysDone", "DONE", {240, 56}, {0, -222}, &target,
                                        "OnButtonMessageKeysDone");
    // The last key of either set leads down to DONE, so KEY_ACTIONS must be at least 1 for back()
    // to be valid.
    for (int set = 0; set < Settings::KEY_SETS; ++set)
        manager.m_keyButtons[static_cast<size_t>(set)].back().get()->setNeighbour(engine::NavDirection::Down,
                                                                                  &done);
    manager.m_keysWindow = engine::Ref<engine::GameObject>(&panel);
    panel.setActive(false);
}

}  // namespace

void buildSettingsScene(engine::Engine& e) {
    // The object comes before the screen because makeScreen takes its address; the component
    // follows once the root exists.
    engine::GameObject& managerObject = e.createObject("settingsManager");
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", &managerObject);
    engine::GameObject& root = *ui.rootObject;
    auto& manager = managerObject.addComponent<Settings>();
    manager.m_materialSets = kMaterialSets;

    menu::title(root, "SETTINGS", {0, 300}, 48.0f);
    menu::framedWindow(e, root, "soundAndPictureWindow", 1, {600, 470}, {-310, 20});
    menu::framedWindow(e, root, "deviceWindow", 1, {560, 470}, {320, 20});

    // Above the windows' frames.
    engine::GameObject& content = e.createObject("content", &root);
    // Panel 2 against the frames' 1. The content is a child of the root and not of the windows, so
    // the coordinates below are measured from the root.
    content.addComponent<engine::Panel>(2);

    // SLIDER_COUNT must be at least 1, as this pointer is followed without a null test after the
    // loop.
    engine::Slider* first = nullptr;
    for (int i = 0; i < Settings::SLIDER_COUNT; ++i) {
        const SliderRow& row = kSliders[i];
        leftCaption(content, std::string("caption") + row.name, row.caption, {-590, row.y});
        engine::Slider& s = engine::makeSlider(content, row.name, {220, 26}, 0.0f, row.steps, {-245, row.y});
        s.setKeyStep(0.05f);
        engine::Label& value =
            leftCaption(content, std::string("label") + row.name, "", {-120, row.y}, 24.0f);
        value.setColor(menu::kValue);
        manager.m_sliders[static_cast<size_t>(i)] = engine::Ref<engine::Slider>(&s);
        manager.m_sliderLabels[static_cast<size_t>(i)] = engine::Ref<engine::Label>(&value);
        if (!first)
            first = &s;
    }
    first->setStartsSelected(true);

    // The previews: quality shows in their colours.
    leftCaption(content, "captionPreview", "QUALITY PREVIEW", {-590, 25}, 18.0f);
    for (int i = 0; i < Settings::PREVIEWS; ++i) {
        const float x = -450.0f + 140.0f * static_cast<float>(i);
        engine::Sprite& body = engine::makeSprite(content, "preview" + std::to_string(i + 1), {84, 84},
                                                  {0.35f, 0.6f, 0.9f, 1.0f}, {x, -50});
        // The trim is a child of the body, so recording the body alone is enough to reach both.
        engine::makeSprite(body.gameObject(), "trim", {34, 34}, {0.8f, 0.9f, 1.0f, 1.0f}, {18, 18});
        manager.m_previews[static_cast<size_t>(i)] = engine::Ref<engine::GameObject>(&body.gameObject());
    }
    engine::Label& fps = leftCaption(content, "labelFPS", std::string(Settings::FPS_PREFIX), {-590, -140});
    fps.setColor(menu::kValue);
    manager.m_fpsLabel = engine::Ref<engine::Label>(&fps);

    leftCaption(content, "captionCommunityServer", "COMMUNITY SERVER", {-590, -185}, 18.0f);
    engine::TextField& server =
        engine::makeTextField(content, "inputCommunityServer", {330, 40}, "HOST:PORT", 120, {-225, -185});
    server.setTarget(&managerObject);
    server.setSubmitMessage("OnCommunityServerSubmit");
    manager.m_communityServer = engine::Ref<engine::TextField>(&server);
    engine::Label& serverStatus = leftCaption(content, "labelCommunityServer", "", {-590, -222}, 16.0f);
    manager.m_communityServerStatus = engine::Ref<engine::Label>(&serverStatus);

    for (int i = 0; i < Settings::CHECK_COUNT; ++i) {
        // Eight boxes run from 225 down to -97 (225 - 46 * 7), which leaves room for the window
        // size row at -185.
        const float y = 225.0f - 46.0f * static_cast<float>(i);
        engine::CheckBox& c =
            engine::makeCheckBox(content, kChecks[i].name, kChecks[i].caption, false, {90, y});
        manager.m_checkBoxes[static_cast<size_t>(i)] = engine::Ref<engine::CheckBox>(&c);
    }
    leftCaption(content, "captionWindowSize", "WINDOW SIZE", {60, -185}, 20.0f);
    TwoButtonSelectorManager& sizes =
        menu::selector(e, content, "selectorWindowSize", {440, -185}, 290, false, &managerObject);
    sizes.SetSelectionItems(windowSizeItems(), 0);
    manager.m_windowSize = engine::Ref<TwoButtonSelectorManager>(&sizes);

    engine::Button& back = menu::button(content, "buttonBack", "SAVE AND BACK", {300, 58}, {170, -290},
                                        &managerObject, "OnButtonMessageBack");
    engine::Button& keys = menu::button(content, "buttonKeys", "PILOT KEYS", {300, 58}, {-170, -290},
                                        &managerObject, "OnButtonMessageKeys");
    manager.m_keysButton = engine::Ref<engine::Button>(&keys);
    linkNeighbours(manager, server, sizes, back);
    keys.setNeighbour(engine::NavDirection::Up, &server);
    keys.setNeighbour(engine::NavDirection::Right, &back);
    back.setNeighbour(engine::NavDirection::Left, &keys);
    // Replaces the link to the back button that linkNeighbours made, so it must stay after that
    // call. Down from the field now leads to PILOT KEYS, while Up from the back button still leads
    // to the field.
    server.setNeighbour(engine::NavDirection::Down, &keys);
    buildKeysWindow(e, root, manager, managerObject);
    menu::caption(content, "keysHint",
                  "ARROWS / STICK: MOVE AND CHANGE     RETURN / A: TICK     ESCAPE / B: BACK", {0, -345},
                  16.0f);
    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();
}

}  // namespace scenes
