#pragma once
// One local pilot's in-flight display: health and fuel bars, the two gun heat bars, the
// blinking low-health and low-fuel warnings, the gun icons, the score box and the information
// box. It sits on the
// player slot, finds its widgets by name under the slot's interface root at start, and each
// frame shows what the slot last remembered of its ship and of the match.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/identifiers/weapons.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "players/hud_meters.h"
#include "players/hud_wide_screen.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
class Texture;
}  // namespace engine
class scriptPlayer;

class scriptHUDManager : public engine::Component {
public:
    static inline engine::Color sm_gunOverheatColor0{1, 1, 0, 1};
    static inline engine::Color sm_gunOverheatColor1{1, 0, 0, 1};

    scriptPlayer* m_player = nullptr;

    engine::GameObject* m_healthBox = nullptr;
    engine::GameObject* m_fuelBox = nullptr;
    engine::GameObject* m_gunOverheatBox1 = nullptr;
    engine::GameObject* m_gunOverheatBox2 = nullptr;
    engine::GameObject* m_spriteWarningHealthLow = nullptr;
    engine::GameObject* m_spriteWarningFuelLow = nullptr;
    engine::GameObject* m_scoreBoxPanel = nullptr;
    engine::GameObject* m_scoreBoxBox = nullptr;
    engine::Label* m_scoreBoxPlayers = nullptr;
    engine::Label* m_scoreBoxScores = nullptr;
    engine::GameObject* m_infoBoxPanel = nullptr;
    engine::Label* m_infoBoxTitle = nullptr;
    engine::Label* m_infoBoxText = nullptr;
    engine::Sprite* m_weaponIcon1 = nullptr;
    engine::Sprite* m_weaponIcon2 = nullptr;
    // The same icons on the fire buttons (one per handedness variant).
    std::vector<engine::Sprite*> m_fireIcons1;
    std::vector<engine::Sprite*> m_fireIcons2;

    // Full lengths of the bars, taken from their scales at start.
    float m_originalScale = 1.0f;
    float m_originalScaleGunOverheat1 = 1.0f;
    float m_originalScaleGunOverheat2 = 1.0f;
    hud::BlinkTimer m_warningHealth;
    hud::BlinkTimer m_warningFuel;

    // Finds the widgets under the slot's interface root; missing ones make their part idle.
    void ROVOD_FindWidgets();
    // Fractions of the maxima; deltaTime drives the warnings' blinking.
    void UpdateHealthAndFuelAndGunOverheat(float healthPct, float fuelPct, float gunOverheatPct1,
                                           float gunOverheatPct2, float deltaTime);
    // Names and scores one per line; the scores decide whether the box shows.
    void UpdateScoreBox(const std::string& players, const std::string& scores, int playersN);
    void UpdateWeaponIcons();
    // isOn while the ship stands on a plain base: the slot's information title and text show,
    // the text deciding whether the box shows. Off, the box hides, so no stale text stays up
    // after take-off.
    void UpdateInfoBox(bool isOn);
    // Fits the touch panels to the shape of the slot's view (seen the way its pilot sits);
    // again whenever that shape changes.
    void UpdateWideScreenLayout();
    float m_wideScreenFactor = 0.0f;

protected:
    void start() override;
    void update() override;

private:
    const std::shared_ptr<engine::Texture>& iconFor(int gun);

    engine::Color m_healthColor{};
    engine::Color m_fuelColor{};
    int m_shownGun1 = -1;
    int m_shownGun2 = -1;
    // Made on first use, one per gun.
    std::array<std::shared_ptr<engine::Texture>, GunIds::GUNS_MAX> m_icons;
    std::shared_ptr<engine::Texture> m_noIcon;
    hud::WideScreenLayout m_wideScreen;
    float m_wideScreenAspect = -1.0f;
};
