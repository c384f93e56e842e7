// The controller's per-slot work: creating and re-creating ships, death and respawn, the input
// and flight steps, gun and ship changes, the score box, cameras and split-screen viewports.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/identifiers/scene_tags.h"
#include "common/identifiers/spawn_point_types.h"
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/network.h"
#include "engine/physics_scene/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "players/script_player_profiles.h"
#include "presentation/safe_zone_manager_script.h"
#include "screens/play_type_selection_state.h"
#include "screens/wait_screen_state.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"
#include "weapons/script_bullet.h"
#include "world/script_level_item_templates.h"
#include "world/script_spawn_point.h"

namespace {

// Pilot colours for ships whose pilot has no roster colour, one per local slot.
constexpr std::array<engine::Color, 4> kSlotColors = {
    engine::Color{0.95f, 0.25f, 0.2f, 1}, engine::Color{0.25f, 0.6f, 1.0f, 1},
    engine::Color{0.3f, 0.9f, 0.3f, 1}, engine::Color{1.0f, 0.85f, 0.2f, 1}};

float length(engine::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

// ---------------------------------------------------------------- pure rules

engine::ViewportRect scriptGameController::ROVOD_GetViewPort(int index, int slots, bool rotateScreen) {
    // The result is in fractions of the screen, and slot 0 keeps its corner at (0, 0). Two stacked
    // players get w 1 and h 0.5 with the second view at y 0.5; a side by side split gives w 0.5
    // and h 1 with the second view at x 0.5.
    const bool vertical = PlayTypeSelectionState::sm_verticalSplit;
    float w = slots < 3 ? 1.0f : 0.5f;
    float h = slots < 2 ? 1.0f : 0.5f;
    // The vertical split is a two-player choice; a setting left on from a two-player match must
    // not stack three or four views on top of each other.
    if (rotateScreen || (slots == 2 && vertical)) {
        w = 0.5f;
        h = 1.0f;
    }
    float x = 0.0f;
    float y = 0.0f;
    switch (index) {
        case 1:
            // The second view moves along y just in the stacked two-player layout. Side by side,
            // and in the quarter layout of three or four slots, it moves along x.
            if (!rotateScreen && slots == 2 && !vertical)
                y = 0.5f;
            else
                x = 0.5f;
            break;
        case 2:
            // With three slots the last view is half a screen wide, so x 0.25 centres it in its
            // row. With four it takes the left half and slot 3 takes the right.
            x = slots == 3 ? 0.25f : 0.0f;
            y = 0.5f;
            break;
        case 3:
            x = 0.5f;
            y = 0.5f;
            break;
        default:
            break;
    }
    return {x, y, w, h};
}

// ROVOD_InitializeLocalPlayersGUI multiplies the UI root's reference height by this. A side by
// side view of 0.5 by 1 gives 1 / 0.5 * 0.75 = 1.5, and a stacked one of 1 by 0.5 gives 1 / 0.5 *
// 0.4 = 0.8.
float scriptGameController::InterfaceHeightFactor(const engine::ViewportRect& v, int slots, bool tablet) {
    // An empty rectangle would lead to a division by zero below, so it leaves the height
    // unchanged.
    if (v.w <= 0.0f || v.h <= 0.0f)
        return 1.0f;
    if (tablet || (slots == 2 && PlayTypeSelectionState::sm_verticalSplit))
        return v.h / v.w * 0.75f;
    if (slots == 2)
        return v.w / v.h * 0.4f;
    return 1.0f;
}

// ROVOD_RecreateRocketShip adds the result to the ship's y, so a negative shift sets the new ship
// lower: going from type 1 to 2 drops it by 3.5, and going back raises it by 3.5. A pair outside
// the table, such as a type to itself, gives 0.
float scriptGameController::TypeChangeShift(int typeOld, int typeNew) {
    // The ground offsets of the hulls; 3 -> 0 is the one pair that does not mirror its way back.
    struct Shift {
        int from, to;
        float d;
    };
    static constexpr Shift kShifts[] = {
        {0, 1, -14.0f}, {1, 0, 14.0f}, {1, 2, -3.5f}, {2, 1, 3.5f},   {0, 2, -18.7f},
        {2, 0, 18.7f},  {2, 3, -3.0f}, {3, 2, 3.0f},  {0, 3, -21.7f}, {3, 0, 15.7f},
    };
    for (const Shift& s : kShifts)
        if (s.from == typeOld && s.to == typeNew)
            return s.d;
    return 0.0f;
}

// Wraps at both ends: gun 0 with direction -1 becomes GUNS_MAX - 1, and GUNS_MAX - 1 with
// direction 1 becomes 0. This is no modulo, so a larger step past one end still lands exactly on
// the other end.
int scriptGameController::ROVOD_ChangeGun(int gun, int direction) {
    int next = gun + direction;
    if (next < 0)
        next = GUNS_MAX - 1;
    if (next > GUNS_MAX - 1)
        next = 0;
    return next;
}

// Dead ships are passed over, so a pilot waiting to respawn yields null and callers have to allow
// for that.
scriptRocketShip* scriptGameController::ROVOD_FindRocketShip(const std::string& playerID,
                                                             int localPlayerIndex) {
    // The local index tells apart the ships behind one identifier: a local match's pilots, and a
    // network host's own pilot and its AI pilots.
    for (scriptRocketShip* ship : scriptRocketShip::sm_instances)
        if (ship && !ship->m_dead && ship->m_ownPlayerID == playerID &&
            ship->m_localPlayerIndex == localPlayerIndex)
            return ship;
    return nullptr;
}

void scriptGameController::ROVOD_MoveCameraTowardsPoint(engine::Vec3 target, engine::Transform& cameraT,
                                                        float deltaTime) {
    // An axis the level does not scroll uses the camera's own coordinate as its goal. It then adds
    // nothing to the distance, and the whole step goes into the axis that does scroll.
    const engine::Vec3 at = cameraT.position();
    const float goalX = scriptEditorController::sm_scrollX ? target.x : at.x;
    const float goalY = scriptEditorController::sm_scrollY ? target.y : at.y;
    const engine::Vec2 delta{goalX - at.x, goalY - at.y};
    const float distance = length(delta);
    const float step = CAMERA_SPEED * deltaTime;
    // A step that would reach or pass the goal lands exactly on it, so the camera does not swing
    // back and forth around its ship. The test for zero also keeps the division below defined.
    if (distance <= step || distance <= 0.0f) {
        cameraT.setPosition({goalX, goalY, at.z});
        return;
    }
    // Scales the way to the goal down to one step: with a distance of 10 and a step of 2 the
    // camera covers 0.2 of delta.
    const engine::Vec2 move = delta * (step / distance);
    cameraT.setPosition({at.x + move.x, at.y + move.y, at.z});
}

float scriptGameController::ZoomedSize(float size, float max, float deltaTime, bool zoomOut, bool zoomIn) {
    // With no button held the size comes back as it is, not even clamped. The second test keeps
    // the division below away from zero and the bounds of the clamp in order.
    if ((!zoomOut && !zoomIn) || !(max - ZOOM_MIN > 0.00001f))
        return size;
    // Zooming is faster the larger the view: the bracket runs from 5 at ZOOM_MIN to 15 at max, and
    // the remaining factors make 50 per second. At a deltaTime of 0.02 the size changes by 5 at
    // the small end and by 15 at the large end.
    const float c = ((size - ZOOM_MIN) / (max - ZOOM_MIN) * 10.0f + 5.0f) * deltaTime * 100.0f * 0.5f;
    // With both buttons held, zooming out wins.
    const float next = zoomOut ? size + c : size - c;
    return std::clamp(next, ZOOM_MIN, max);
}

// Both strings get one row per roster entry in the same order, so a row of scores belongs to the
// same row of names. An empty roster gives two empty strings and a count of 0.
void scriptGameController::BuildScoreBoxTexts(std::string& names, std::string& scores, int& count) {
    names.clear();
    scores.clear();
    count = 0;
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList()) {
        // The break goes before a row instead of after it, so neither text ends with an empty
        // line.
        if (count > 0) {
            names += '\n';
            scores += '\n';
        }
        names += p.GetColorCodedName();
        // The minus sign of a negative score takes the blank's place, so the digits line up.
        scores += p.m_score >= 0 ? " " + std::to_string(p.m_score) : std::to_string(p.m_score);
        ++count;
    }
}

// ---------------------------------------------------------------- ships

bool scriptGameController::RunsSlot(int index) const {
    // Playback switches every slot off. Otherwise the slots below localPlayerCount() count whoever
    // flies them, and those above it count if an AI does: with one local human in slot 0 and an AI
    // in slot 1, both give true.
    if (sm_playback || index < 0 || index >= static_cast<int>(m_players.size()) ||
        !m_players[static_cast<size_t>(index)])
        return false;
    return index < localPlayerCount() || m_players[static_cast<size_t>(index)]->m_ai;
}

engine::Vec3 scriptGameController::ChooseSpawnPoint() const {
    // The level's rule: random points, preferring one far from every ship.
    if (const scriptSpawnPoint* point =
            scriptSpawnPoint::GetRandomSpawnPointPlayer(SpawnPointTypeIds::TYPE_PLAYER, engine().random()))
        return point->transform().position();
    // A level without a point still gets its ship, at the origin, and the log tells why it is
    // there.
    scriptMisc::DebugLog(
        "scriptGameController: the level has no player spawn point; ship placed at the centre");
    return {};
}

void scriptGameController::ROVOD_CreateRocketShip(scriptPlayer& player, bool useStartSpawnPoint) {
    // A network match starts each device's pilot at the point the lobby gave it, so no two
    // start in one place; later ships, AI pilots and local matches take a free point.
    engine::Vec3 at;
    // The spawn point ID wraps around the list, so ID 5 with four points picks point 1. The checks
    // for an empty list and a negative ID must come before the modulo and the index.
    const auto& points = scriptSpawnPoint::sm_instancesPlayer;
    if (useStartSpawnPoint && !PlayTypeSelectionState::IsLocalMatch() && !player.m_ai && !points.empty() &&
        WaitScreenState::sm_spawnPointID >= 0)
        at = points[static_cast<size_t>(WaitScreenState::sm_spawnPointID) % points.size()]
                 ->transform()
                 .position();
    else
        at = ChooseSpawnPoint();
    // The z of the spawn point is dropped, so a ship made here starts at z 0.
    ROVOD_CreateRocketShipAtPosition({at.x, at.y, 0.0f}, player);
}

scriptRocketShip* scriptGameController::ROVOD_CreateRocketShipAtPosition(engine::Vec3 position,
                                                                         scriptPlayer& player) {
    // This writes to the player and not just to the setup, so whatever type was stored for an AI
    // pilot is replaced on each creation.
    if (player.m_ai)
        player.m_rocketShipType = RocketShipTypeIds::TYPE_A;
    RocketShipSetup setup;
    setup.type = player.m_rocketShipType;
    setup.position = position;
    setup.ownerID = myPlayerId();
    setup.localPlayerIndex = player.m_localPlayerIndex;
    setup.gravity = scriptEditorController::sm_gravity;
    // An alpha of 0 in the roster means that the pilot has no colour. The clamp lets a slot index
    // above 3, as an extra AI pilot may have, share the last slot colour.
    const scriptRemotePlayer* entry = scriptMatchData::GetPlayerWithID(setup.ownerID, setup.localPlayerIndex);
    if (entry && entry->m_colorColor.a > 0.0f)
        setup.color = entry->m_colorColor;
    else
        setup.color = kSlotColors[static_cast<size_t>(std::clamp(player.m_localPlayerIndex, 0, 3))];

    // In a session (a local match is one too) the ship is made on every device, and the
    // copies follow this device's state.
    scriptRocketShip* replicated = nullptr;
    if (role() != Role::None) {
        NetworkedCreation c;
        c.objectType = scriptNetworkID::TYPE_ROCKETSHIP;
        c.subType = setup.type;
        c.position = position;
        c.playerID = setup.ownerID;
        c.localID = setup.localPlayerIndex;
        replicated = scriptRocketShip::FromObject(SendCreateObject(c));
    }
    // If the networked creation gave no ship, one is made on this device alone, so the code below
    // has a ship either way. The hooks then carry the ship's events to this controller's Send
    // methods.
    scriptRocketShip& ship = replicated ? *replicated : CreateRocketShipObject(engine(), setup);
    ship.m_localPlayer = &player;
    // The owner ID is captured by value because setup ends with this method, while the hook lives
    // on in the ship. Capturing this means that the controller must outlive the ship's calls.
    ship.m_hooks.sendMyDeath = [this, id = setup.ownerID](const std::string& killer, int killerIndex,
                                                          int own) {
        SendAddKill(id, own, killer, killerIndex);
    };
    ship.m_hooks.sendSpecialWeaponDeactivated = [this](int slot, int own) {
        SendSpecialWeaponDeactivated(slot, own);
    };
    ship.m_hooks.sendExplosion = [this](float x, float y, float radius, int bulletType, int own) {
        SendExplosion(own, x, y, radius, true, bulletType);
    };
    // The megathrust's end is a projectile of its own, made and blown up at once on every device.
    ship.m_hooks.createMegathrustBlast = [this](float x, float y, int own) {
        NetworkedCreation c;
        c.objectType = scriptNetworkID::TYPE_BULLET;
        c.subType = GUN_MEGATHRUST;
        c.position = {x, y, 0.0f};
        c.localID = own;
        if (scriptBullet* blast = scriptBullet::FromObject(SendCreateObject(c)))
            blast->ROVOD_Explode();
    };
    // The player's reference is set here and cleared in ROVOD_PlayerPhysicsStep once the ship is
    // found dead.
    player.m_rocketShip = engine::Ref<engine::GameObject>(&ship.gameObject());
    return &ship;
}

void scriptGameController::ROVOD_RecreateRocketShip(scriptPlayer& player, int typeOld, int typeNew) {
    // A ship change destroys one object and creates another, so pointers and references to the old
    // ship must not be used after this call. Without a ship nothing happens, and typeNew is not
    // stored either.
    scriptRocketShip* old = player.RocketShip();
    if (!old)
        return;
    // Read before the old ship is moved, since the new one is built from this spot.
    const engine::Vec3 at = old->Position();
    old->ROVOD_VanishWithoutExplosion();
    // Takes the old ship 200 units away in z before its successor appears at nearly the same x and
    // y.
    old->SetPosition({at.x, at.y, at.z + 200.0f});
    engine().destroy(&old->gameObject());
    // The creation below reads the type from the player, so it has to be stored first.
    player.m_rocketShipType = typeNew;
    // For an AI pilot the creation puts the type back to TYPE_A, so ROVOD_SetType applies the
    // requested type to the finished ship afterwards.
    if (scriptRocketShip* ship =
            ROVOD_CreateRocketShipAtPosition({at.x, at.y + TypeChangeShift(typeOld, typeNew), at.z}, player))
        ship->ROVOD_SetType(typeNew);
}

// ---------------------------------------------------------------- per-slot steps

void scriptGameController::ROVOD_PlayerPhysicsStep(scriptPlayer& player, float dt) {
    // A positive counter means that the pilot waits for a new ship. With 0.01 left and a dt of
    // 0.02 it falls to -0.01, the ship is created and the same step goes on with it; later steps
    // skip this block because the counter is no longer positive.
    if (player.m_deathCounter > 0.0f) {
        player.m_deathCounter -= dt;
        if (player.m_deathCounter > 0.0f) {
            player.HideBaseControls();
            return;
        }
        ROVOD_CreateRocketShip(player, false);
    }
    scriptRocketShip* ship = player.RocketShip();
    if (!ship) {
        player.HideBaseControls();
        return;
    }
    // A ship that has not started yet gets no input, thrust or death handling; the step simply
    // tries again next time.
    if (!ship->m_started)
        return;
    // The AI runs before the input step, so what it sets on the player is read within the same
    // step.
    if (player.m_ai)
        ROVOD_RunAI(player, *ship, dt);
    if (m_testMode) {
        player.m_scoreBoxNames.clear();
        player.m_scoreBoxScores.clear();
        player.m_scoreBoxCount = 0;
    } else {
        BuildScoreBoxTexts(player.m_scoreBoxNames, player.m_scoreBoxScores, player.m_scoreBoxCount);
    }
    // Death is handled after the score box was rebuilt, so the box is up to date in the step the
    // ship dies. Clearing the reference and setting the counter together hands the slot over to
    // the countdown at the top.
    if (ship->m_dead) {
        engine().destroy(&ship->gameObject());
        player.m_rocketShip = {};
        player.m_deathCounter = DEATH_DELAY_S;
        player.ShowBarsWithoutShip();
        return;
    }
    const bool onPlainBase = ship->m_landed && ship->m_landedBaseType == 0;
    if (!onPlainBase)
        player.HideBaseControls();
    player.ShowBarsFromShip(*ship);
    // Usage time is added for both chosen guns and the ship type while a living ship exists; test
    // flights do not count.
    if (!m_testMode)
        scriptPlayerProfiles::RecordUsageTimes(player.m_usedPlayerProfileID, player.m_gun1, player.m_gun2,
                                               player.m_rocketShipType, sm_deltaTime);
    // A plain base implies a landed ship, so a change of state here can just mean that it has
    // touched down. The ship's info therefore appears once per landing and not in every step on
    // the base.
    if (ship->m_landed != player.m_landedOld && onPlainBase)
        player.SetInfoBoxData(scriptPlayer::INFO_BOX_SHIP, 0);
    player.m_landedOld = ship->m_landed;

    // Read before the input step, which may destroy this ship. In the step of a ship change the
    // thrust below still uses the heading of the old one.
    const engine::Vec2 forward = ship->Forward();
    ROVOD_PlayerInputStep(player, *ship);
    ship = player.RocketShip();  // a ship change replaces the ship
    if (!ship)
        return;
    // While the megathrust runs it replaces the pilot's control: it pushes the ship along its
    // heading, and the branches for the thrust button and for turning are skipped. A thrust
    // request is not cleared meanwhile, so it waits until the megathrust ends.
    const bool megathrust = ship->ROVOD_IsSpecialWeaponActivated(GUN_MEGATHRUST) >= 0;
    if (megathrust) {
        ship->ROVOD_Thrust(forward, 0.0f, 2.5f, dt);
    } else if (player.m_rocketShipThrust) {
        player.m_rocketShipThrust = false;
        ship->ROVOD_Thrust(forward, 1.0f, 1.0f, dt);
        ship->ROVOD_LeaveBase();
    }
    if (!megathrust) {
        // A held button sets the angle again because a ship change may have brought in a ship with
        // another turn speed. A short press that is no longer held keeps the angle from the input
        // step. Left is positive, right is negative, and left wins when both are held.
        if (player.m_buttonLeftDown) {
            player.m_rocketShipAngle = ship->m_turnSpeed;
            ship->ROVOD_LeaveBase();
        } else if (player.m_buttonRightDown) {
            player.m_rocketShipAngle = -ship->m_turnSpeed;
            ship->ROVOD_LeaveBase();
        }
        ship->ROVOD_Turn(player.m_rocketShipAngle, dt);
    }
    // The angle is good for one step. Without this reset a single press would keep the ship
    // turning, and a turn asked for during a megathrust would be carried over to its end.
    player.m_rocketShipAngle = 0.0f;
    ROVOD_PlayerFireStep(player, *ship, dt);
}

void scriptGameController::ROVOD_PlayerInputStep(scriptPlayer& p, scriptRocketShip& ship) {
    // The Enabled flags are single presses and are used up here, while the Down flags mirror a
    // held button and are left alone. Testing both means that a press shorter than one step still
    // counts.
    if (p.m_buttonLeftEnabled || p.m_buttonLeftDown) {
        p.m_buttonLeftEnabled = false;
        p.m_rocketShipAngle = ship.m_turnSpeed;
    }
    if (p.m_buttonRightEnabled || p.m_buttonRightDown) {
        p.m_buttonRightEnabled = false;
        p.m_rocketShipAngle = -ship.m_turnSpeed;
    }
    // On a plain base the fire buttons show the chosen gun in the info box and request no shot.
    const bool onPlainBase = ship.m_landed && ship.m_landedBaseType == 0;
    if (p.m_buttonFire2Enabled || p.m_buttonFire2Down) {
        p.m_buttonFire2Enabled = false;
        if (onPlainBase)
            p.SetInfoBoxData(scriptPlayer::INFO_BOX_GUN, p.m_gun2);
        else
            p.m_rocketShipFire2 = true;
    }
    if (p.m_buttonFire1Enabled || p.m_buttonFire1Down) {
        p.m_buttonFire1Enabled = false;
        if (onPlainBase)
            p.SetInfoBoxData(scriptPlayer::INFO_BOX_GUN, p.m_gun1);
        else
            p.m_rocketShipFire1 = true;
    }
    if (p.m_buttonThrustEnabled || p.m_buttonThrustDown) {
        p.m_buttonThrustEnabled = false;
        p.m_rocketShipThrust = true;
    }
    if (p.m_buttonExitEnabled) {
        p.m_buttonExitEnabled = false;
        ROVOD_HardExitPressed(true);
    }
    if (p.m_buttonSuicideEnabled) {
        p.m_buttonSuicideEnabled = false;
        // The suicide takes effect here directly, and the call tells the other devices, so it goes
        // to Others. Without a network view just the local part happens.
        ship.ROVOD_Suicide();
        if (engine::NetworkView* v = view())
            v->rpc("RPCSpecialWeaponActivated", engine::RpcMode::Others, myPlayerId(),
                   int32_t{p.m_localPlayerIndex}, int32_t{GUN_ROCKET_SHIP_SUICIDE}, int32_t{0});
    }
    // One choice change per step.
    if (p.m_buttonChangeGun1PlusEnabled || p.m_buttonChangeGun1MinusEnabled) {
        // Plus goes first, and just the flag that was used is cleared. With both pressed, this
        // step moves one gun forward and leaves the minus flag set for the next step.
        const int direction = p.m_buttonChangeGun1PlusEnabled ? 1 : -1;
        p.m_buttonChangeGun1PlusEnabled = p.m_buttonChangeGun1PlusEnabled && direction != 1;
        p.m_buttonChangeGun1MinusEnabled = p.m_buttonChangeGun1MinusEnabled && direction != -1;
        p.SetGun1(ROVOD_ChangeGun(p.m_gun1, direction));
        p.SetInfoBoxData(scriptPlayer::INFO_BOX_GUN, p.m_gun1);
    } else if (p.m_buttonChangeGun2PlusEnabled || p.m_buttonChangeGun2MinusEnabled) {
        const int direction = p.m_buttonChangeGun2PlusEnabled ? 1 : -1;
        p.m_buttonChangeGun2PlusEnabled = p.m_buttonChangeGun2PlusEnabled && direction != 1;
        p.m_buttonChangeGun2MinusEnabled = p.m_buttonChangeGun2MinusEnabled && direction != -1;
        p.SetGun2(ROVOD_ChangeGun(p.m_gun2, direction));
        p.SetInfoBoxData(scriptPlayer::INFO_BOX_GUN, p.m_gun2);
    } else if (p.m_buttonChangeShipLeftEnabled || p.m_buttonChangeShipRightEnabled) {
        // The same scheme as for the guns, except that left, the -1 direction, goes first.
        const int direction = p.m_buttonChangeShipLeftEnabled ? -1 : 1;
        p.m_buttonChangeShipLeftEnabled = p.m_buttonChangeShipLeftEnabled && direction != -1;
        p.m_buttonChangeShipRightEnabled = p.m_buttonChangeShipRightEnabled && direction != 1;
        // The old type is saved before ROVOD_ChangeType, since the shift in height depends on both
        // types.
        const int typeOld = ship.m_type;
        const int typeNew = ship.ROVOD_ChangeType(direction);
        p.SetRocketShipType(typeNew);
        // This destroys the object behind ship, so nothing below may touch that reference; the
        // caller fetches the new ship from the player.
        ROVOD_RecreateRocketShip(p, typeOld, typeNew);
        p.SetInfoBoxData(scriptPlayer::INFO_BOX_SHIP, 0);
    }
}

void scriptGameController::ROVOD_RunZoomButtons(scriptPlayer& player) {
    engine::Camera* camera = player.m_camera ? player.m_camera->getComponent<engine::Camera>() : nullptr;
    if (!camera)
        return;
    // The upper limit is the size that ROVOD_LevelInitCamera set at the start, so a pilot can zoom
    // in from there but never further out than the opening view.
    camera->setOrthographicSize(ZoomedSize(camera->orthographicSize(), m_orthographicSizeMax, sm_deltaTime,
                                           player.m_buttonZoomOutDown, player.m_buttonZoomInDown));
}

void scriptGameController::ROVOD_PlayerAfterFrame(scriptPlayer& player, float dt) {
    scriptRocketShip* ship = player.RocketShip();
    if (!ship)
        return;
    // Comes before the view checks so that AI pilots without a camera are held to the limit too.
    ship->ROVOD_EnforceSpeedLimit();
    // A local view follows its ship whoever flies it (an AI-flown demo too); the extra AI
    // pilots beside a lone human have no view.
    if (player.m_localPlayerIndex >= localPlayerCount() || !player.m_camera)
        return;
    if (player.m_cameraFollows) {
        engine::Transform& cameraT = player.m_camera->transform();
        ROVOD_MoveCameraTowardsPoint(ship->Position(), cameraT, dt);
        // The light takes over x and y from the camera and keeps its own z, so its distance from
        // the scene stays the same.
        if (player.m_light) {
            const engine::Vec3 c = cameraT.position();
            player.m_light->transform().setPosition({c.x, c.y, player.m_light->transform().position().z});
        }
    }
    ROVOD_UpdateBackgroundCamera(player);
}

// ---------------------------------------------------------------- cameras and viewports

void scriptGameController::ROVOD_LevelInitCamera(scriptPlayer& player) {
    engine::Camera* camera = player.m_camera ? player.m_camera->getComponent<engine::Camera>() : nullptr;
    if (!camera)
        return;
    const scriptLevelCamera* levelCamera =
        m_levelItemTemplates ? m_levelItemTemplates->FirstCamera() : nullptr;
    // The position is built in layers: the camera's present place, then the level camera's x and
    // y, then the ship's coordinate on the axes that scroll. A level without its own camera keeps
    // the first layer.
    engine::Vec3 at = player.m_camera->transform().position();
    float size = camera->orthographicSize();
    if (levelCamera) {
        const engine::Vec3 level = levelCamera->transform().position();
        at.x = level.x;
        at.y = level.y;
        size = levelCamera->m_orthographicSize;
    }
    if (const scriptRocketShip* ship = player.RocketShip()) {
        const engine::Vec3 s = ship->Position();
        if (scriptEditorController::sm_scrollX)
            at.x = s.x;
        if (scriptEditorController::sm_scrollY)
            at.y = s.y;
    }
    player.m_camera->transform().setPosition(at);
    const int locals = localPlayerCount();
    if (!m_testMode && locals > 1) {
        // Side by side halves are tall and narrow: keep the width the pilot sees about the same.
        const bool sideBySide = locals == 2 && (PlayTypeSelectionState::sm_verticalSplit ||
                                                PlayTypeSelectionState::sm_rotateOtherScreen180);
        const float w = static_cast<float>(camera->screenWidth());
        // The floor of 1 keeps a screen height of 0 out of the division below.
        const float h = static_cast<float>(std::max(1, camera->screenHeight()));
        // On a 1920 by 1080 screen a side by side half is 960 / 1080 = 0.889 wide for its height,
        // and divided by 0.75 this enlarges the size by about 1.19. Stacked halves and quarter
        // views get half the size instead.
        size *= sideBySide ? (w * 0.5f / h) / 0.75f : 0.5f;
    }
    camera->setOrthographicSize(size);
    // The opening size becomes the limit for zooming out in ROVOD_RunZoomButtons, so it is taken
    // after the split-screen scaling.
    m_orthographicSizeMax = size;
    ROVOD_InitBackgroundCamera(player);
}

void scriptGameController::ROVOD_InitBackgroundCamera(scriptPlayer& player) {
    if (!player.m_backgroundCamera || !player.m_camera)
        return;
    // Starts the background at the camera's own x and y, with its depth kept.
    // ROVOD_UpdateBackgroundCamera sets the scaled position from its first call on.
    const engine::Vec3 c = player.m_camera->transform().position();
    const float z = player.m_backgroundCamera->transform().position().z;
    player.m_backgroundCamera->transform().setPosition({c.x, c.y, z});
}

void scriptGameController::ROVOD_UpdateBackgroundCamera(scriptPlayer& player) {
    if (!player.m_backgroundCamera || !player.m_camera)
        return;
    // The place is worked out anew from the camera's position and not added up from its movements,
    // so the background cannot drift away over a long match.
    const engine::Vec3 c = player.m_camera->transform().position();
    const float z = player.m_backgroundCamera->transform().position().z;
    player.m_backgroundCamera->transform().setPosition(
        {c.x * BACKGROUND_PARALLAX, c.y * BACKGROUND_PARALLAX, z});
}

void scriptGameController::ROVOD_InitializeLocalPlayersGUI() {
    const int locals = localPlayerCount();
    // Two local pilots facing each other across one tablet: this selects the side by side
    // viewports, the quarter turns of the cameras and those of the display.
    const bool tablet = PlayTypeSelectionState::IsLocalMatch() && locals == 2 &&
                        PlayTypeSelectionState::sm_rotateOtherScreen180;
    for (int k = 0; k < static_cast<int>(m_players.size()); ++k) {
        scriptPlayer* player = m_players[static_cast<size_t>(k)];
        if (!player)
            continue;
        // Slots past the local count belong to pilots without a view. They still run through the
        // loop so that their cameras, lights and UI are switched off.
        const bool onScreen = k < locals;
        const engine::ViewportRect viewport = ROVOD_GetViewPort(k, locals, tablet);
        // The two tablet views turn in opposite directions. A level marked for rotation adds 180,
        // so slot 0 goes from 90 to 270 and slot 1 from -90 to 90.
        float turn = tablet ? (k == 0 ? 90.0f : -90.0f) : 0.0f;
        const int slot = scriptMatchData::sm_level;
        if (!m_testMode && scriptMatchData::IsValidSlot(slot) &&
            scriptMatchData::sm_levelRotate180[static_cast<size_t>(slot)])
            turn += 180.0f;
        // Both cameras get the same viewport and turn, or the background would not match the world
        // drawn over it.
        for (engine::GameObject* cameraObject : {player->m_camera, player->m_backgroundCamera}) {
            if (!cameraObject)
                continue;
            if (engine::Camera* camera = cameraObject->getComponent<engine::Camera>())
                camera->setViewport(viewport);
            cameraObject->transform().setRotation(turn);
            cameraObject->setActive(onScreen);
        }
        if (player->m_uiRoot) {
            if (auto* uiCamera = player->m_uiRoot->getComponentInChildren<engine::UICamera>(true))
                if (engine::Camera* camera = uiCamera->camera())
                    camera->setViewport(viewport);
            // The factor is applied to the root's present height and not to a fixed one, so the
            // factors of repeated calls on the same root multiply.
            if (onScreen && PlayTypeSelectionState::IsLocalMatch())
                if (auto* root = player->m_uiRoot->getComponent<engine::UIRoot>())
                    root->setReferenceHeight(
                        static_cast<int>(static_cast<float>(root->referenceHeight()) *
                                         InterfaceHeightFactor(viewport, locals, tablet)));
            // An AI-flown slot on the screen keeps its cameras but shows no pilot display.
            player->m_uiRoot->setActive(onScreen && !player->m_ai);
        }
        // The display turns toward its pilot the opposite way from the world, so both read
        // upright for someone sitting at that side of the tablet.
        player->m_hudQuarterTurn = !tablet || !onScreen ? scriptPlayer::HUD_TURN_NONE
                                   : k == 0             ? scriptPlayer::HUD_TURN_CLOCKWISE
                                                        : scriptPlayer::HUD_TURN_COUNTER_CLOCKWISE;
        player->m_hideGUIOverride = player->m_ai;
        if (player->m_light)
            player->m_light->setActive(onScreen);
    }
    SafeZoneManagerScript::ApplySafeZone(1.0f);
}
