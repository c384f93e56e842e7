#pragma once
// One pilot on this device: a local human player (slots 0..3) or an AI pilot (slots 1..n beside
// a single human). The slot holds the pilot's choices, input flags, cameras, interface and,
// while one exists, ship.
#include <string>

#include "common/identifiers/rocket_ship_types.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
}
class scriptRocketShip;

class scriptPlayer : public engine::Component {
public:
    static constexpr int INFO_BOX_GUN = 0;
    static constexpr int INFO_BOX_SHIP = 1;

    // The level captions under the interface root, found by name at start.
    engine::GameObject* m_spriteRound1 = nullptr;
    engine::GameObject* m_spriteRound2 = nullptr;
    engine::GameObject* m_spriteRound3 = nullptr;
    engine::GameObject* m_spriteRoundOver = nullptr;
    engine::GameObject* m_spriteMatchOver = nullptr;
    engine::GameObject* m_labelLevelAofB = nullptr;
    engine::GameObject* m_spriteBegins = nullptr;  // the begin caption of this level
    engine::GameObject* m_spriteEnds = nullptr;    // the end caption of this level
    engine::GameObject* m_matchLabelTimeLeft = nullptr;
    engine::GameObject* m_matchLabelRules = nullptr;

    engine::GameObject* m_camera = nullptr;
    engine::GameObject* m_backgroundCamera = nullptr;
    engine::GameObject* m_light = nullptr;
    bool m_cameraFollows = true;
    int m_gun1 = 0;
    int m_gun2 = 1;
    bool m_ai = false;
    engine::GameObject* m_uiRoot = nullptr;
    engine::Ref<engine::GameObject> m_rocketShip;
    int m_rocketShipType = RocketShipTypeIds::TYPE_A;
    float m_deathCounter = 0.0f;
    float m_rocketShipAngle = 0.0f;
    bool m_rocketShipThrust = false;
    bool m_rocketShipFire1 = false;
    bool m_rocketShipFire2 = false;
    float m_oldFuelPct = 0.0f;
    float m_oldHealthPct = 0.0f;
    float m_oldGunOverheatPct1 = 0.0f;
    float m_oldGunOverheatPct2 = 0.0f;

    // Pulse flags: set by input when a control is pressed, cleared here when consumed.
    bool m_buttonLeftEnabled = false;
    bool m_buttonRightEnabled = false;
    bool m_buttonFire1Enabled = false;
    bool m_buttonFire2Enabled = false;
    bool m_buttonThrustEnabled = false;
    bool m_buttonChangeGun1PlusEnabled = false;
    bool m_buttonChangeGun1MinusEnabled = false;
    bool m_buttonChangeGun2PlusEnabled = false;
    bool m_buttonChangeGun2MinusEnabled = false;
    bool m_buttonChangeShipLeftEnabled = false;
    bool m_buttonChangeShipRightEnabled = false;
    bool m_buttonExitEnabled = false;
    bool m_buttonSuicideEnabled = false;
    // Held flags: true while the control is held.
    bool m_buttonFire1Down = false;
    bool m_buttonFire2Down = false;
    bool m_buttonLeftDown = false;
    bool m_buttonRightDown = false;
    bool m_buttonThrustDown = false;
    bool m_buttonZoomOutDown = false;
    bool m_buttonZoomInDown = false;

    bool m_landedOld = false;
    bool m_infoBoxShown = false;
    std::string m_infoBoxInfoTitle;
    std::string m_infoBoxInfoDescription;
    // The score box: colour-coded names and scores, one line per roster entry.
    std::string m_scoreBoxNames;
    std::string m_scoreBoxScores;
    int m_scoreBoxCount = 0;
    int m_usedPlayerProfileID = -1;
    int m_localPlayerIndex = -1;

    // Set by the match controller when it lays out the views. Tablet play seats two pilots at
    // opposite sides of one screen, so each display turns a quarter toward its pilot.
    static constexpr int HUD_TURN_NONE = 0;
    static constexpr int HUD_TURN_CLOCKWISE = -1;
    static constexpr int HUD_TURN_COUNTER_CLOCKWISE = 1;
    int m_hudQuarterTurn = HUD_TURN_NONE;
    // A slot the AI flies never shows touch or landed controls.
    bool m_hideGUIOverride = false;

    int GetGun1() const { return m_gun1; }
    int GetGun2() const { return m_gun2; }
    int GetRocketShipType() const { return m_rocketShipType; }
    // The choice, and for a human with a profile also the profile's current choice, so the
    // next match starts with it. An AI-flown slot leaves the profile alone.
    void SetGun1(int gun);
    void SetGun2(int gun);
    void SetRocketShipType(int type);
    void SetInfoBoxData(int infoType, int infoData);
    void HideBaseControls() { m_infoBoxShown = false; }
    // Bars without a ship: health 0, the rest as last shown.
    void ShowBarsWithoutShip() { m_oldHealthPct = 0.0f; }
    void ShowBarsFromShip(const scriptRocketShip& ship);

    // The live ship of the slot, or null.
    scriptRocketShip* RocketShip() const;

    // Finds the captions under m_uiRoot (missing ones stay null and are skipped).
    void ROVOD_FindCaptions();
    // Whether the pilot's ship stands on a base (captions fade while it does).
    bool IsLanded() const;
};
