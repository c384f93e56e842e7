/*
 * Puts the interface widgets on one screen and joins them to a single component, UiDemoScreen,
 * that shows what they report. A widget is given the component's object as target and a message
 * name; the handler registered under that name in wire writes to the status line or the volume
 * label. The screen object is therefore made before the widgets, and wire is called once both
 * labels exist. The window's widgets are placed by coordinates, while the title and the pinned
 * labels hang on anchors.
 */
#include "scenes/ui_demo_scene.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/anchor.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sliced_sprite.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"

namespace scenes {
namespace {

using engine::Vec2;

// Answers the demo's widgets by handler name, as a screen manager would, and shows what
// happened on the status line.
class UiDemoScreen : public engine::Component {
public:
    // Must run once before the first message arrives: until then no handler is registered and both
    // references are empty, so show and showVolume do nothing. The handlers capture this and must
    // not outlive the component.
    void wire(engine::Label& status, engine::Label& volume) {
        m_status = engine::Ref<engine::Label>(&status);
        m_volume = engine::Ref<engine::Label>(&volume);
        addMessageHandler("OnButtonMessagePlay", [this](const engine::MessageArg&) { show("Play clicked"); });
        addMessageHandler("OnButtonMessageSettings",
                          [this](const engine::MessageArg&) { show("Settings clicked"); });
        // The argument counts as on only if it holds a non-zero int; another type reads as hidden.
        addMessageHandler("OnMessageNames", [this](const engine::MessageArg& a) {
            show(std::get_if<int>(&a) && std::get<int>(a) ? "Names shown" : "Names hidden");
        });
        // An argument of another type is ignored and the old text stays.
        addMessageHandler("OnMessageVolume", [this](const engine::MessageArg& a) {
            if (const float* v = std::get_if<float>(&a))
                showVolume(*v);
        });
        addMessageHandler("OnMessageName", [this](const engine::MessageArg& a) {
            show("Hello, [FFCC33]" + engine::messageText(a) + "[-]!");
        });
        addMessageHandler("OnMessageBack", [this](const engine::MessageArg&) { show("Back pressed"); });
    }
    void showVolume(float v) {
        if (engine::Label* l = m_volume.get()) {
            char text[32];
            // The percentage is cut, not rounded: 0.6 gives 60% and 0.999 gives 99%. OFF is kept
            // for zero and below, so 0.005 reads 0%. With OFF as the format the extra argument is
            // ignored.
            std::snprintf(text, sizeof text, v <= 0.0f ? "OFF" : "%d%%", static_cast<int>(v * 100.0f));
            l->setText(text);
        }
    }

private:
    void show(const std::string& text) {
        if (engine::Label* l = m_status.get())
            l->setText(text);
    }
    engine::Ref<engine::Label> m_status;
    engine::Ref<engine::Label> m_volume;
};

// A light frame on a dark fill, 32 texels with 8-texel borders, for the sliced panel.
std::shared_ptr<engine::Texture> frameTexture() {
    constexpr int kSize = 32;
    constexpr int kBorder = 8;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Distance in texels to the nearest side, from 0 at the outermost texels to 15 in the
            // middle; the texel at (16, 3) has 3.
            const int edge = std::min(std::min(x, y), std::min(kSize - 1 - x, kSize - 1 - y));
            uint8_t* p = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
            const bool rim = edge < 3;
            // The fill starts at 6, inside the 8-texel border, so the middle that gets stretched
            // is one flat colour.
            const bool inner = edge >= kBorder - 2;
            p[0] = rim ? 150 : (inner ? 22 : 40);
            p[1] = rim ? 170 : (inner ? 28 : 52);
            p[2] = rim ? 210 : (inner ? 44 : 80);
            p[3] = edge == 0 ? 120 : 235;
        }
    return engine::Texture::fromPixels(kSize, kSize, std::move(rgba));
}

// The pivot has to match the side, so that the label grows inwards from its corner or edge: the
// top right one uses {1, 1} with an offset of {-12, -12}. The text doubles as the object's name.
engine::Label& pinnedLabel(engine::GameObject& parent, const char* text, engine::AnchorSide side, Vec2 pivot,
                           Vec2 offset) {
    engine::Label& l = engine::makeLabel(parent, text, text, 18.0f);
    l.setPivot(pivot);
    l.setColor({0.7f, 0.8f, 0.9f, 1.0f});
    l.gameObject().addComponent<engine::Anchor>(side, offset);
    return l;
}

}  // namespace

void buildUiDemoScene(engine::Engine& e) {
    using namespace engine;
    Interface ui = makeInterface(e, "uiDemo");
    Camera& cam = *ui.camera->camera();
    cam.setClearMode(ClearMode::SolidColor);  // the only camera of this scene
    cam.setBackgroundColor({0.05f, 0.06f, 0.1f, 1.0f});
    GameObject& root = *ui.rootObject;
    UiDemoScreen& screen = e.createObject("uiDemoScreen").addComponent<UiDemoScreen>();
    GameObject& target = screen.gameObject();
    // Back is not a widget's message: the camera sends it to the same object on cancel.
    ui.camera->setCancelHandler(&target, "OnMessageBack");

    Label& title = makeLabel(root, "title", "[FFCC33]Cave[-][66CCFF]wing[-] interface", 44.0f);
    title.setBold(true);
    title.gameObject().addComponent<Anchor>(AnchorSide::Top, Vec2{0, -60});

    // The framed window, drawn behind everything in it.
    GameObject& window = e.createObject("window", &root);
    window.addComponent<Panel>(1);
    SlicedSprite& frame = window.addComponent<SlicedSprite>(Vec2{720, 430});
    frame.setTexture(frameTexture());
    // These are the texture's borders in texels and must agree with kBorder in frameTexture.
    frame.setBorders(8, 8, 8, 8);
    frame.setBorderScale(2.0f);
    frame.setDepth(-10);
    window.transform().setLocalPosition({0, -20, 0});

    Button& play = makeButton(window, "buttonPlay", "Play", {220, 56}, {-200, 130});
    Button& settings = makeButton(window, "buttonSettings", "Settings", {220, 56}, {-200, 55});
    Button& quit = makeButton(window, "buttonQuit", "Quit (disabled)", {220, 56}, {-200, -20},
                              {0.5f, 0.25f, 0.25f, 1.0f});
    // It is left out of the loop below as well, so it has neither a target nor a message.
    quit.setInteractable(false);
    for (Button* b : {&play, &settings})
        b->setTarget(&target);
    play.setClickMessage("OnButtonMessagePlay");
    settings.setClickMessage("OnButtonMessageSettings");
    play.setStartsSelected(true);

    CheckBox& names = makeCheckBox(window, "checkBoxNames", "Show player names", true, {40, 130});
    names.setTarget(&target);
    names.setChangeMessage("OnMessageNames");

    makeLabel(window, "labelVolume", "Music volume", 22.0f, {130, 72});
    Slider& volume = makeSlider(window, "sliderVolume", {240, 16}, 0.6f, 0, {130, 40});
    volume.setTarget(&target);
    volume.setChangeMessage("OnMessageVolume");
    Label& volumeValue = makeLabel(window, "labelVolumeValue", "", 22.0f, {270, 40});
    volumeValue.setPivot({0.0f, 0.5f});

    TextField& name = makeTextField(window, "inputName", {300, 44}, "Type your name", 16, {140, -20});
    name.setTarget(&target);
    name.setSubmitMessage("OnMessageName");

    Label& status =
        makeLabel(window, "labelStatus", "Click, tap, or use the arrows and Return", 22.0f, {0, -95});
    status.setColor({0.8f, 0.9f, 0.8f, 1.0f});
    screen.wire(status, volumeValue);
    // The label was made empty, so the slider's starting value is written by hand. Before wire
    // this call would do nothing.
    screen.showVolume(volume.value());

    // Ship colours as plain sprites, and one textured sprite.
    const Color swatches[] = {
        {0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.7f, 0.3f, 1}, {0.25f, 0.45f, 0.95f, 1}, {0.95f, 0.8f, 0.2f, 1}};
    for (int i = 0; i < 4; ++i)
        makeSprite(window, "swatch" + std::to_string(i), {40, 40}, swatches[i],
                   {-300.0f + static_cast<float>(i) * 55.0f, -160.0f});
    Sprite& gradient = makeSprite(window, "gradient", {260, 40}, {}, {140, -160});
    gradient.setTexture(
        Texture::generate(64, 16, textures::gradient({0.1f, 0.2f, 0.5f, 1}, {0.9f, 0.5f, 0.2f, 1})));

    // Navigation the screen sets itself; the rest goes to the nearest control.
    play.setNeighbour(NavDirection::Right, &names);
    settings.setNeighbour(NavDirection::Right, &volume);

    // One label pinned to each of the nine places of the screen, over the window.
    GameObject& pins = e.createObject("pins", &root);
    pins.addComponent<Panel>(2);
    // Distance kept from the screen's edge. The signs below point inwards, so the top and right
    // sides take -m.
    const float m = 12.0f;
    pinnedLabel(pins, "top-left", AnchorSide::TopLeft, {0, 1}, {m, -m});
    pinnedLabel(pins, "top", AnchorSide::Top, {0.5f, 1}, {0, -m});
    pinnedLabel(pins, "top-right", AnchorSide::TopRight, {1, 1}, {-m, -m});
    pinnedLabel(pins, "left", AnchorSide::Left, {0, 0.5f}, {m, 0});
    pinnedLabel(pins, "centre", AnchorSide::Center, {0.5f, 0.5f}, {0, 0});
    pinnedLabel(pins, "right", AnchorSide::Right, {1, 0.5f}, {-m, 0});
    pinnedLabel(pins, "bottom-left", AnchorSide::BottomLeft, {0, 0}, {m, m});
    pinnedLabel(pins, "bottom", AnchorSide::Bottom, {0.5f, 0}, {0, m});
    pinnedLabel(pins, "bottom-right", AnchorSide::BottomRight, {1, 0}, {-m, m});
}

}  // namespace scenes
