/*
 * Builds ready-made widgets as objects under a parent. Each control shares its object with a
 * Sprite that forms its body, and its moving or written parts are child objects. Those a control
 * must drive are handed to it through setters, and raised depths put them over the body.
 */
#include "engine/ui/ui_factory.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"

namespace engine {
namespace {

// The position is relative to the parent, with z at 0.
GameObject& child(GameObject& parent, std::string name, Vec2 position) {
    GameObject& o = parent.engine().createObject(std::move(name), &parent);
    o.transform().setLocalPosition({position.x, position.y, 0.0f});
    return o;
}

}  // namespace

Interface makeInterface(Engine& engine, std::string name, int referenceHeight) {
    Interface ui;
    GameObject& root = engine.createObject(std::move(name));
    ui.rootObject = &root;
    // Added before the camera child, so UICamera::root() has a root to find; without one the
    // camera falls back to a height of 720.
    ui.root = &root.addComponent<UIRoot>(referenceHeight);
    ui.camera = &child(root, "Camera", {}).addComponent<UICamera>();
    return ui;
}

Label& makeLabel(GameObject& parent, std::string name, std::string text, float fontSize, Vec2 position) {
    return child(parent, std::move(name), position).addComponent<Label>(std::move(text), fontSize);
}

Sprite& makeSprite(GameObject& parent, std::string name, Vec2 size, Color color, Vec2 position) {
    return child(parent, std::move(name), position).addComponent<Sprite>(size, color);
}

Button& makeButton(GameObject& parent, std::string name, std::string text, Vec2 size, Vec2 position,
                   Color color) {
    GameObject& o = child(parent, std::move(name), position);
    o.addComponent<Sprite>(size, color);
    Button& b = o.addComponent<Button>();
    // The font follows the button's height: a button 60 tall gets a size of 27.
    Label& l = makeLabel(o, "Label", std::move(text), size.y * 0.45f);
    l.setDepth(1);
    return b;
}

CheckBox& makeCheckBox(GameObject& parent, std::string name, std::string text, bool value, Vec2 position) {
    constexpr float kBox = 32.0f;
    GameObject& o = child(parent, std::move(name), position);
    o.addComponent<Sprite>(Vec2{kBox, kBox}, Color{0.85f, 0.85f, 0.9f, 1.0f});
    CheckBox& c = o.addComponent<CheckBox>(value);
    Sprite& mark = makeSprite(o, "Checkmark", {kBox * 0.6f, kBox * 0.6f}, {0.1f, 0.55f, 0.2f, 1.0f});
    mark.setDepth(1);
    c.setCheckMark(&mark);
    // The box reaches 16 units right of its centre, so x 28 leaves a gap of 12. The pivot on the
    // text's left edge makes longer captions grow away from the box.
    Label& l = makeLabel(o, "Label", std::move(text), 24.0f, {kBox * 0.5f + 12.0f, 0.0f});
    l.setPivot({0.0f, 0.5f});
    return c;
}

Slider& makeSlider(GameObject& parent, std::string name, Vec2 size, float value, int steps, Vec2 position) {
    GameObject& o = child(parent, std::move(name), position);
    o.addComponent<Sprite>(size, Color{0.25f, 0.25f, 0.3f, 1.0f});
    Slider& s = o.addComponent<Slider>(value, steps);
    // Starts with no width; only its height is taken from the track.
    Sprite& fill = makeSprite(o, "Fill", {0.0f, size.y}, {0.3f, 0.6f, 0.9f, 1.0f});
    fill.setDepth(1);
    s.setFill(&fill);
    // Sized from the track's height: a track 20 tall gets a thumb 16 wide and 32 tall, standing
    // out above and below. Depth 2 keeps it over the fill.
    Sprite& thumb = makeSprite(o, "Thumb", {size.y * 0.8f, size.y * 1.6f}, {0.95f, 0.95f, 0.95f, 1.0f});
    thumb.setDepth(2);
    s.setThumb(&thumb.gameObject());
    s.setTintTarget(&thumb);
    return s;
}

TextField& makeTextField(GameObject& parent, std::string name, Vec2 size, std::string placeholder,
                         size_t maxLength, Vec2 position) {
    constexpr float kPadding = 10.0f;
    GameObject& o = child(parent, std::move(name), position);
    o.addComponent<Sprite>(size, Color{0.12f, 0.12f, 0.16f, 1.0f});
    TextField& f = o.addComponent<TextField>(maxLength);
    // The text starts inside the left edge: a field 300 wide puts it at -150 + 10 = -140, and the
    // left pivot keeps that start fixed as the text grows.
    Label& l = makeLabel(o, "Label", {}, size.y * 0.5f, {-size.x * 0.5f + kPadding, 0.0f});
    l.setPivot({0.0f, 0.5f});
    l.setDepth(1);
    f.setLabel(&l);
    f.setPlaceholder(std::move(placeholder));
    return f;
}

}  // namespace engine
