#pragma once
// Builders for the usual widget set-ups, so screens and tests make a button or a slider in
// one call. Each returns the main component; the pieces are child objects with fixed names
// ("Background", "Label", "Checkmark", "Fill", "Thumb") that code can look up.
#include <string>

#include "engine/core/math.h"

namespace engine {

class Button;
class CheckBox;
class Engine;
class GameObject;
class Label;
class Slider;
class Sprite;
class TextField;
class UICamera;
class UIRoot;

struct Interface {
    GameObject* rootObject = nullptr;
    UIRoot* root = nullptr;
    UICamera* camera = nullptr;
};

// An interface root with its camera on a child named "Camera".
Interface makeInterface(Engine& engine, std::string name, int referenceHeight = 720);

Label& makeLabel(GameObject& parent, std::string name, std::string text, float fontSize = 24.0f,
                 Vec2 position = {});
Sprite& makeSprite(GameObject& parent, std::string name, Vec2 size, Color color = {}, Vec2 position = {});
// A coloured rectangle with a centred label child.
Button& makeButton(GameObject& parent, std::string name, std::string text, Vec2 size, Vec2 position = {},
                   Color color = {0.2f, 0.35f, 0.6f, 1.0f});
// A box with a check mark child and its caption to the right.
CheckBox& makeCheckBox(GameObject& parent, std::string name, std::string text, bool value,
                       Vec2 position = {});
// A track with a fill and a thumb.
Slider& makeSlider(GameObject& parent, std::string name, Vec2 size, float value, int steps = 0,
                   Vec2 position = {});
// A box with a left-aligned label child.
TextField& makeTextField(GameObject& parent, std::string name, Vec2 size, std::string placeholder,
                         size_t maxLength, Vec2 position = {});

}  // namespace engine
