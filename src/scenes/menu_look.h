#pragma once
// The shared look of the menu screens: the dark background, framed windows, buttons whose
// focus shows clearly to key and gamepad users, captions, the two-button selectors, the
// quick result box and a small ship picture.
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Button;
class Camera;
class Engine;
class GameObject;
class Label;
class Texture;
struct Interface;
}  // namespace engine
class TwoButtonSelectorManager;
class scriptQuickResultBox;

namespace scenes::menu {

inline constexpr engine::Color kBackground{0.04f, 0.05f, 0.09f, 1.0f};
inline constexpr engine::Color kCaption{0.62f, 0.72f, 0.85f, 1.0f};
inline constexpr engine::Color kValue{1.0f, 0.85f, 0.35f, 1.0f};
inline constexpr engine::Color kButton{0.2f, 0.35f, 0.6f, 1.0f};
inline constexpr engine::Color kDangerButton{0.6f, 0.22f, 0.2f, 1.0f};
inline constexpr engine::Color kDim{0.0f, 0.0f, 0.0f, 0.72f};

// An interface over the menu backdrop; Escape and B send "OnCancel" to cancelTarget.
engine::Interface makeScreen(engine::Engine& e, const std::string& rootName,
                             engine::GameObject* cancelTarget);
// The menus' drifting backdrop of plates and stars behind the whole screen; `inFront`, the
// screen's camera, no longer paints over it.
void addBackdrop(engine::Engine& e, engine::Camera& inFront);
// Towards white (t > 0) or black (t < 0).
engine::Color lighter(engine::Color c, float t);
// A light rim on a dark fill.
std::shared_ptr<engine::Texture> frameTexture();
engine::Button& button(engine::GameObject& parent, const std::string& name, const std::string& text,
                       engine::Vec2 size, engine::Vec2 at, engine::GameObject* target = nullptr,
                       const std::string& message = {}, engine::Color color = kButton);
engine::GameObject& framedWindow(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                                 int depth, engine::Vec2 size, engine::Vec2 at);
// A panel with a dimmed full-screen blocker behind a framed window, so nothing behind it takes
// the pointer.
engine::GameObject& modalPanel(engine::Engine& e, engine::GameObject& root, const std::string& name,
                               int depth, engine::Vec2 size);
engine::Label& title(engine::GameObject& parent, const std::string& text, engine::Vec2 at,
                     float size = 48.0f);
engine::Label& caption(engine::GameObject& parent, const std::string& name, const std::string& text,
                       engine::Vec2 at, float size = 24.0f);
// A selector: "<" and ">" buttons round a focusable label bar; its object is named `name`.
TwoButtonSelectorManager& selector(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                                   engine::Vec2 at, float width, bool wrap, engine::GameObject* target);
// The quick result box, hidden, on a panel above everything else.
scriptQuickResultBox& resultBox(engine::Engine& e, engine::GameObject& root);
// A rocket ship seen from above, nose up, in a colour.
std::shared_ptr<engine::Texture> shipTexture(engine::Color color);

}  // namespace scenes::menu
