/*
 * Builds the widgets and pictures that the menu scenes share. The helpers stack on one another:
 * makeScreen adds the backdrop, modalPanel and resultBox start from framedWindow, and selector
 * makes its arrows with button, which derives the focus colours through lighter. The frame and
 * ship textures are computed pixel by pixel as RGBA bytes, so they need no image files. Objects
 * are created under the parent passed in, and the returned references let a scene store Refs,
 * change texts or link neighbours afterwards.
 */
#include "scenes/menu_look.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sliced_sprite.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "presentation/background_setup.h"
#include "presentation/script_background_manager.h"
#include "screens/script_quick_result_box.h"
#include "screens/two_button_selector_manager.h"

namespace scenes::menu {

using engine::Color;
using engine::Vec2;

// The cancel target may be null, in which case no handler is set. The backdrop is added for the
// interface's own camera, so a scene calling this needs no addBackdrop of its own.
engine::Interface makeScreen(engine::Engine& e, const std::string& rootName,
                             engine::GameObject* cancelTarget) {
    engine::Interface ui = engine::makeInterface(e, rootName);
    addBackdrop(e, *ui.camera->camera());
    if (cancelTarget)
        ui.camera->setCancelHandler(cancelTarget, "OnCancel");
    return ui;
}

void addBackdrop(engine::Engine& e, engine::Camera& inFront) {
    engine::GameObject& holder = e.createObject("MenuBackdrop");
    // View slot 0 works whatever the play setup, so the menus always have their backdrop.
    const BackgroundSet set = AddBackgroundSet(e, holder, 0, {}, true, nullptr);
    set.manager->m_forceMenuBackground = true;
    LetBackgroundShowThrough(inFront);
}

// Moves each colour channel the fraction |t| of the way to 1 or 0 and keeps alpha. For a channel
// of 0.2, t = 0.45 gives 0.2 + 0.8 * 0.45 = 0.56, and t = -0.3 gives 0.2 - 0.2 * 0.3 = 0.14. With
// t = 0 the colour comes back unchanged; |t| above 1 would overshoot the target.
Color lighter(Color c, float t) {
    const float target = t > 0.0f ? 1.0f : 0.0f;
    const float k = t > 0.0f ? t : -t;
    return {c.r + (target - c.r) * k, c.g + (target - c.g) * k, c.b + (target - c.b) * k, c.a};
}

std::shared_ptr<engine::Texture> frameTexture() {
    constexpr int kSize = 32;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Distance in pixels to the nearest side, 0 on the outermost row or column. At y = 10,
            // x = 2 gives 2 and belongs to the rim, x = 3 is already fill, and x = 30 gives 1, rim
            // again.
            const int edge = std::min(std::min(x, y), std::min(kSize - 1 - x, kSize - 1 - y));
            uint8_t* p = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
            const bool rim = edge < 3;
            p[0] = rim ? 150 : 24;
            p[1] = rim ? 170 : 30;
            p[2] = rim ? 210 : 48;
            p[3] = 255;
        }
    return engine::Texture::fromPixels(kSize, kSize, std::move(rgba));
}

engine::Button& button(engine::GameObject& parent, const std::string& name, const std::string& text,
                       Vec2 size, Vec2 at, engine::GameObject* target, const std::string& message,
                       Color color) {
    engine::Button& b = engine::makeButton(parent, name, text, size, at, color);
    engine::ControlColors colors;
    colors.normal = color;
    colors.hover = lighter(color, 0.45f);
    colors.pressed = lighter(color, -0.3f);
    // Half brightness with alpha kept, so a disabled button darkens without turning see-through:
    // kButton becomes 0.1, 0.175, 0.3.
    colors.disabled = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a};
    b.setColors(colors);
    // Target and message are optional and independent; a caller that leaves both out attaches its
    // own component to the button, as the main menu does.
    if (target)
        b.setTarget(target);
    if (!message.empty())
        b.setClickMessage(message);
    return b;
}

engine::GameObject& framedWindow(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                                 int depth, Vec2 size, Vec2 at) {
    engine::GameObject& window = e.createObject(name, &parent);
    window.addComponent<engine::Panel>(depth);
    window.transform().setLocalPosition({at.x, at.y, 0.0f});
    engine::GameObject& frameObject = e.createObject("frame", &window);
    engine::SlicedSprite& frame = frameObject.addComponent<engine::SlicedSprite>(size);
    frame.setTexture(frameTexture());
    // The 8-pixel borders contain the whole 3-pixel rim of frameTexture, so the part that
    // stretches with the window size is plain fill. A wider rim would need wider borders.
    frame.setBorders(8, 8, 8, 8);
    frame.setBorderScale(2.0f);
    // Puts the frame behind labels and buttons that are left at their usual depth in the same
    // window.
    frame.setDepth(-10);
    return window;
}

// Callers add their widgets to the returned outer panel, not to the "window" child. Switching that
// panel off therefore takes the blocker, the frame and the contents with it.
engine::GameObject& modalPanel(engine::Engine& e, engine::GameObject& root, const std::string& name,
                               int depth, Vec2 size) {
    engine::GameObject& panel = e.createObject(name, &root);
    panel.addComponent<engine::Panel>(depth);
    engine::Button& blocker = engine::makeButton(panel, "modalBlocker", "", {4000, 4000}, {}, kDim);
    // The blocker is a button so that it catches the pointer, but it must not take part in key
    // navigation or change colour when hovered.
    blocker.setSelectable(false);
    blocker.setTinting(false);
    // At -100 the dimming lies behind the frame, which framedWindow puts at -10.
    if (auto* sprite = blocker.gameObject().getComponent<engine::Sprite>())
        sprite->setDepth(-100);
    framedWindow(e, panel, "window", depth, size, {});
    return panel;
}

// The object is named "title" whatever the text, so a scene that needs to tell several titles
// apart has to rename them.
engine::Label& title(engine::GameObject& parent, const std::string& text, Vec2 at, float size) {
    engine::Label& l = engine::makeLabel(parent, "title", text, size, at);
    l.setBold(true);
    return l;
}

engine::Label& caption(engine::GameObject& parent, const std::string& name, const std::string& text, Vec2 at,
                       float size) {
    engine::Label& l = engine::makeLabel(parent, name, text, size, at);
    l.setColor(kCaption);
    return l;
}

TwoButtonSelectorManager& selector(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                                   Vec2 at, float width, bool wrap, engine::GameObject* target) {
    constexpr float kHeight = 44.0f;
    engine::GameObject& o = e.createObject(name, &parent);
    o.transform().setLocalPosition({at.x, at.y, 0.0f});
    auto& s = o.addComponent<TwoButtonSelectorManager>();
    s.m_wrapAround = wrap;
    s.m_target = engine::Ref<engine::GameObject>(target);

    // Leaves room at both ends for a square arrow button and a gap of 6. A width of 330 gives a
    // bar of 330 - 2 * 50 = 230, reaching to 115 either side, while side below is 165 - 22 = 143,
    // so the arrows begin at 121.
    const float barWidth = width - 2.0f * (kHeight + 6.0f);
    engine::GameObject& bar = e.createObject("selection", &o);
    const Color barColor{0.12f, 0.17f, 0.28f, 1.0f};
    bar.addComponent<engine::Sprite>(Vec2{barWidth, kHeight}, barColor);
    // Focus sits on the bar, a child of the selector object, and works on the manager s it is
    // given. Code that wants the focusable control must therefore search the children.
    auto& focus = bar.addComponent<TwoButtonSelectorFocus>(s);
    engine::ControlColors colors;
    colors.normal = barColor;
    colors.hover = lighter(barColor, 0.35f);
    colors.pressed = lighter(barColor, -0.3f);
    colors.disabled = barColor;
    focus.setColors(colors);
    engine::Label& label = engine::makeLabel(bar, "Label", "", 22.0f);
    label.setDepth(1);
    label.setMaxWidth(barWidth - 8.0f);
    s.m_label = engine::Ref<engine::Label>(&label);

    const float side = width * 0.5f - kHeight * 0.5f;
    for (auto [n, text, message, x] : {std::tuple{"buttonPrev", "<", "OnButtonPressedPrev", -side},
                                       std::tuple{"buttonNext", ">", "OnButtonPressedNext", side}}) {
        // The arrows send their messages to the selector's own object o, where
        // TwoButtonSelectorManager lives; the caller's target is kept separately in m_target.
        engine::Button& b = button(o, n, text, {kHeight, kHeight}, {x, 0.0f}, &o, message);
        // Keys and gamepads step with left and right on the bar; the arrows are for pointers.
        b.setSelectable(false);
    }
    return s;
}

scriptQuickResultBox& resultBox(engine::Engine& e, engine::GameObject& root) {
    engine::GameObject& holder = e.createObject("quickResultBox", &root);
    auto& box = holder.addComponent<scriptQuickResultBox>();
    engine::GameObject& window = framedWindow(e, holder, "resultBoxRoot", 50, {560, 150}, {0, 0});
    engine::Label& t = title(window, "", {0, 32}, 30.0f);
    engine::Label& text = engine::makeLabel(window, "text", "", 24.0f, {0, -22});
    text.setColor(kValue);
    box.m_root = engine::Ref<engine::GameObject>(&window);
    box.m_labelTitle = engine::Ref<engine::Label>(&t);
    box.m_labelText = engine::Ref<engine::Label>(&text);
    box.m_showTimeS = 3.0f;
    // Just the window is switched off. The scriptQuickResultBox component is on the holder, which
    // stays active.
    window.setActive(false);
    return box;
}

std::shared_ptr<engine::Texture> shipTexture(Color color) {
    constexpr int kSize = 64;
    std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
    // Inside the hull: a dart with a notched tail, y up from the bottom row.
    auto inside = [](float u, float v) {
        // Halfway up, at v = 0.5, half is 0.21, so the hull covers u from 0.29 to 0.71.
        const float half = 0.42f * (1.0f - v);  // narrows to the nose at v = 1
        if (v < 0.08f || v > 0.95f || std::fabs(u - 0.5f) > half)
            return false;
        // The notch is deepest on the centre line: there it is 0.25, and the hull begins above v =
        // 0.08 + 0.225 = 0.305. From 0.25 off centre outwards the value is clamped to zero and the
        // hull begins at 0.08.
        const float notch = 0.25f - std::fabs(u - 0.5f);
        return v > 0.08f + std::max(notch, 0.0f) * 0.9f;
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples at pixel centres, with v flipped because row 0 is the top: y = 0 gives v of
            // about 0.992, beyond the nose, and y = 63 about 0.008. Skipped pixels keep the zero
            // alpha they were filled with.
            const float u = (static_cast<float>(x) + 0.5f) / kSize;
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / kSize;
            if (!inside(u, v))
                continue;
            const bool window = std::fabs(u - 0.5f) < 0.05f && v > 0.45f && v < 0.62f;
            uint8_t* p = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
            const Color c = window ? Color{0.7f, 0.9f, 1.0f, 1.0f} : color;
            // The cast truncates, so 0.95 becomes 242. Channels must lie within 0 to 1, since
            // converting a float that does not fit in the byte is undefined. The colour's alpha is
            // ignored and the hull is opaque.
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = 255;
        }
    return engine::Texture::fromPixels(kSize, kSize, std::move(rgba));
}

}  // namespace scenes::menu
