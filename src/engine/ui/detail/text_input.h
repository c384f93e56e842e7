#pragma once
// Engine-internal: switches the platform's text input (and its on-screen keyboard, where
// there is one) on and off.
namespace engine::detail {

void setTextInputActive(bool active);

}  // namespace engine::detail
