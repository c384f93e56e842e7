#pragma once
// The server choices of the host and join screens, in slot windows found by name: the
// match-making servers the game knows ("connectionSelectionBoxSystem"), the user's own
// ("connectionSelectionBoxPersonal", addresses typed in the slots) and, on the join screen,
// the user's direct-connection addresses ("connectionSelectionBoxDirect").
#include <string_view>

#include "engine/core/message.h"

namespace engine {
class Engine;
}
class scriptSelectionBoxUI;

namespace ServerSelectionBoxes {

inline constexpr std::string_view SYSTEM = "connectionSelectionBoxSystem";
inline constexpr std::string_view PERSONAL = "connectionSelectionBoxPersonal";
inline constexpr std::string_view DIRECT = "connectionSelectionBoxDirect";
inline constexpr std::string_view MODE_MATCH_MAKING = "match_making";
inline constexpr std::string_view MODE_DIRECT = "direct_connect";

// The box of that name in the scene, or null.
scriptSelectionBoxUI* Find(engine::Engine& engine, std::string_view name);

// Match-making mode: both boxes show their servers with the chosen one marked and open;
// otherwise both close. The system servers' names are refreshed first.
void RefreshMatchMaking(engine::Engine& engine, bool matchMaking);
// The direct box shows the saved addresses with the chosen one marked and opens, or closes.
void RefreshDirect(engine::Engine& engine, bool direct);

// "SelectMatchMakingSystem" (index, name): false when the index is not a number. In
// match-making mode the network manager moves to that server.
bool SelectMatchMakingSystem(engine::Engine& engine, const engine::MessageTexts& vals, bool matchMakingMode);
// "SelectAndUpdateMatchMakingPersonal" (index, address): false without both values, for an
// index that is not a number or an address that is not one.
bool SelectAndUpdateMatchMakingPersonal(engine::Engine& engine, const engine::MessageTexts& vals,
                                        bool matchMakingMode);
// "UpdateDirectConnectServerName" (index, address): the join screen's direct slot; false as
// above. In direct mode the address is stored (and saved) and becomes the chosen slot.
bool UpdateDirectConnectServerName(engine::Engine& engine, const engine::MessageTexts& vals, bool directMode);

// The boxes mark the match-making server in use.
void markInUse(engine::Engine& engine);
// The decimal slot number of vals[0], or -1.
int SlotIndex(const engine::MessageTexts& vals);

}  // namespace ServerSelectionBoxes
