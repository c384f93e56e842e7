// Ships across devices (the copy of another device's ship, flown by its owner's state, and the
// quiet end of a replaced ship), and the server's check of what a client's call claims.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "common/identifiers/rocket_ship_types.h"
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "core/network_body_sync.h"
#include "core/rpc_args.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"

using rpc_args::arg;

namespace {

// A pilot missing from the roster (it left, or the roster has not arrived) still gets a colour.
constexpr engine::Color kUnknownPilotColor{0.8f, 0.8f, 0.8f, 1.0f};

// Calls that only the server decides: the level's start, clock and end, departures, the
// match, roster and start it hands out before the match scene, a level object's death, and its
// terrain.
constexpr std::array<std::string_view, 13> kServerOnlyCalls = {
    "RPCLoadLevel", "RPCFloatToOthers", "RPCMatchEnded",    "RPCMatchEndedAction",
    "RPCLeftGame",  "RPCMatchData",     "RPCAddPlayer",     "RPCStartMatch",
    "RPCDie",       "RPCTerrainCheck",  "RPCTerrainPieces", "RPCSendNameAndID",
    "RPCStartGame"};

// Calls whose first argument names the device they speak for.
constexpr std::array<std::string_view, 6> kFirstArgumentIsSender = {"RPCAClientIsReady",
                                                                    "RPCAddKill",
                                                                    "RPCHandleExplosion",
                                                                    "RPCSpecialWeaponActivated",
                                                                    "RPCSpecialWeaponActivatedWithTarget",
                                                                    "RPCSpecialWeaponDeactivated"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool claims(const engine::NetArgs& args, size_t index, engine::NetworkPlayer sender) {
    const std::string* claimed = arg<std::string>(args, index);
    return claimed && *claimed == sender.toString();
}

}  // namespace

double scriptGameController::StateGap(engine::Vec3 at, std::span<const engine::Vec3> eyes, float cameraSize) {
    if (eyes.empty() || !(cameraSize > 0.0f))
        return 0.0;  // a device without a live ship may look anywhere
    const float halfHeight = cameraSize + STATE_FAR_MARGIN;
    const float halfWidth = cameraSize * STATE_FAR_ASPECT + STATE_FAR_MARGIN;
    for (const engine::Vec3& eye : eyes)
        if (std::abs(at.x - eye.x) <= halfWidth && std::abs(at.y - eye.y) <= halfHeight)
            return 0.0;  // in (or near) a view of that device
    return STATE_FAR_GAP_S;
}

double scriptGameController::StateGapFor(engine::NetworkViewId view, engine::NetworkPlayer receiver) {
    if (!sm_this)
        return 0.0;
    const scriptRocketShip* ship = nullptr;
    std::array<engine::Vec3, 8> eyes{};
    size_t eyeCount = 0;
    for (const scriptRocketShip* s : scriptRocketShip::sm_instances) {
        const engine::NetworkView* v = s->gameObject().getComponent<engine::NetworkView>();
        if (!v)
            continue;
        if (v->viewId() == view)
            ship = s;
        if (v->viewId().owner == receiver && !s->m_dead && eyeCount < eyes.size())
            eyes[eyeCount++] = s->Position();
    }
    if (!ship)
        return 0.0;  // not a ship: every record
    return StateGap(ship->Position(), std::span(eyes.data(), eyeCount), sm_this->m_orthographicSizeMax);
}

bool scriptGameController::IsCallAllowed(std::string_view name, const engine::NetArgs& args,
                                         engine::NetworkPlayer sender) {
    if (sender == engine::kServerPlayer)
        return true;  // the server decides; what it sends is the match
    if (contains(kServerOnlyCalls, name))
        return false;
    if (contains(kFirstArgumentIsSender, name))
        return claims(args, 0, sender);
    if (name == "RPCCreateObject") {
        // A client creates only its own ships and projectiles; level objects and their shots
        // (local index -100) are the server's.
        // Its view id is its own too, or another device's object would take that identity.
        const int32_t* type = arg<int32_t>(args, 0);
        const engine::NetworkViewId* view = arg<engine::NetworkViewId>(args, 7);
        const int32_t* localID = arg<int32_t>(args, 9);
        return type && view && localID && *type != scriptNetworkID::TYPE_PHYSICS_OBJECT &&
               (!view->isValid() || view->owner == sender) &&
               *localID != scriptNetworkID::LOCAL_INDEX_LEVEL_OBJECT && claims(args, 8, sender);
    }
    if (name == "RPCJoinedGame") {
        // A client announces its own one pilot only.
        const int32_t* localIndex = arg<int32_t>(args, 3);
        return claims(args, 2, sender) && localIndex && *localIndex == 0;
    }
    if (name == "RPCVanishWithoutExplosion") {
        const engine::NetworkViewId* view = arg<engine::NetworkViewId>(args, 0);
        return view && view->owner == sender;
    }
    return true;
}

engine::GameObject* scriptGameController::CreateRocketShipCopy(const NetworkedCreation& c) {
    RocketShipSetup setup;
    // Types 0..2 have templates of their own; anything else flies the last one.
    setup.type = (c.subType >= RocketShipTypeIds::TYPE_A && c.subType < RocketShipTypeIds::TYPE_D)
                     ? c.subType
                     : RocketShipTypeIds::TYPE_D;
    setup.position = c.position;
    setup.ownerID = c.playerID;
    setup.localPlayerIndex = c.localID;
    setup.isMine = c.playerID == myPlayerId();
    setup.gravity = scriptEditorController::sm_gravity;
    const scriptRemotePlayer* entry = scriptMatchData::GetPlayerWithID(c.playerID, c.localID);
    setup.color = entry && entry->m_colorColor.a > 0.0f ? entry->m_colorColor : kUnknownPilotColor;

    scriptRocketShip& ship = CreateRocketShipObject(engine(), setup);
    ship.SetRotation(c.rotation);
    engine::GameObject& object = ship.gameObject();
    // The state component comes before the view, so that on the owner's end it can still send
    // through the view before the view tells the others the ship is gone.
    auto& sync = object.addComponent<NetworkBodySync>();
    sync.m_ship = &ship;
    sync.m_beforeOwnerDestroy = [](NetworkBodySync& s) {
        if (s.m_ship && !s.m_ship->m_explosionWhenDies)
            SendVanishWithoutExplosion(s);
    };
    sync.registerRpc("RPCVanishWithoutExplosion",
                     [&sync](const engine::NetArgs& a, const engine::RpcInfo& info) {
                         const engine::NetworkViewId* id = arg<engine::NetworkViewId>(a, 0);
                         if (!id)
                             return rpc_args::dropMalformed("RPCVanishWithoutExplosion");
                         if (id->owner != info.sender)
                             return;  // only the ship's owner makes it vanish
                         RPCVanishWithoutExplosion(sync.engine(), *id);
                     });
    auto& view = object.addComponent<engine::NetworkView>();
    view.setStateSynchronized(true);
    // However the owner's ship ends (death, a type change, the level's end), its copies end too.
    view.setDestroyEverywhere(true);
    return &object;
}

void scriptGameController::SendVanishWithoutExplosion(NetworkBodySync& sync) {
    if (engine::NetworkView* v = sync.networkView(); v && v->viewId().isValid())
        v->rpc("RPCVanishWithoutExplosion", engine::RpcMode::Others, v->viewId());
}

void scriptGameController::RPCVanishWithoutExplosion(engine::Engine& e, engine::NetworkViewId viewID) {
    engine::Network* n = e.service<engine::Network>();
    engine::NetworkView* view = n ? n->findView(viewID) : nullptr;
    if (!view)
        return;
    if (scriptRocketShip* ship = view->gameObject().getComponent<scriptRocketShip>())
        ship->ROVOD_VanishWithoutExplosion();
}
