#pragma once
// Shared values of the interface toolkit.
#include <cstdint>

namespace engine {

// Interface widgets live on this layer (a widget made on the default layer 0 moves here), and
// interface cameras draw only it; play cameras should leave it out of their culling mask.
inline constexpr int kUILayer = 5;
inline constexpr uint32_t kUILayerMask = 1u << kUILayer;

// Widget depth is kept within this range so that a panel's depth always outranks it.
inline constexpr int kMinWidgetDepth = -500;
inline constexpr int kMaxWidgetDepth = 499;
inline constexpr int kPanelDepthStride = 1000;

// How the player last used the interface.
enum class InputScheme { Mouse, Touch, Controller };

enum class NavDirection { Up, Down, Left, Right };
inline constexpr int kNavDirections = 4;

}  // namespace engine
