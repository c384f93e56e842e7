/*
 * Draws one pilot's flight display from values kept on the player slot. At start the widgets are
 * looked up by name and their built scales and colours become the reference for full bars; each
 * update then pushes the slot's current values into them. Most setters are reached only when a
 * value differs from what the widget already holds, so an unchanged frame writes little. The
 * lookup has to come before any drawing, since a bar that was already shortened would be taken for
 * a full one.
 */
#include "players/script_hud_manager.h"

#include "common/script_misc.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "players/weapon_icons.h"

namespace {

enum class Axis { Horizontal, Vertical };

// A missing object or one without a sprite gives the default colour, so callers need no check.
engine::Color widgetColor(engine::GameObject* object) {
    if (object)
        if (auto* w = object->getComponent<engine::Sprite>())
            return w->color();
    return {};
}

// Writes a bar's length and colour, touching only what changed.
void drawBar(engine::GameObject* bar, Axis axis, float pct, float fullLength, engine::Color cold,
             engine::Color hot) {
    if (!bar)
        return;
    const hud::BarLook look = hud::MeterBar(pct, fullLength, cold, hot);
    engine::Transform& t = bar->transform();
    engine::Vec3 scale = t.localScale();
    // Refers into the local copy of the scale, so a change reaches the bar only through
    // setLocalScale below.
    float& along = axis == Axis::Horizontal ? scale.x : scale.y;
    if (along != look.length) {
        along = look.length;
        t.setLocalScale(scale);
    }
    if (auto* sprite = bar->getComponent<engine::Sprite>()) {
        const engine::Color c = sprite->color();
        if (c.r != look.color.r || c.g != look.color.g || c.b != look.color.b || c.a != look.color.a)
            sprite->setColor(look.color);
    }
}

// Compares with the object's own active flag first, so setActive runs only on a real change.
void showIf(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown)
        object->setActive(shown);
}

// Collects every match at any depth, also below another match, because the same icon name occurs
// once per handedness variant. It appends to out without clearing it.
void spritesNamed(engine::GameObject* root, std::string_view name, std::vector<engine::Sprite*>& out) {
    if (!root)
        return;
    for (engine::GameObject* c : root->children()) {
        if (!c)
            continue;
        if (c->name() == name)
            if (auto* s = c->getComponent<engine::Sprite>())
                out.push_back(s);
        spritesNamed(c, name, out);
    }
}

// Null means either that no such object was found or that it lacks the component; users of the
// result treat both alike.
template <typename T>
T* widgetNamed(engine::GameObject* root, std::string_view name) {
    engine::GameObject* o = scriptMisc::FindChildRecursive(root, name, true);
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

void scriptHUDManager::ROVOD_FindWidgets() {
    engine::GameObject* root = m_player ? m_player->m_uiRoot : nullptr;
    if (!root)
        return;
    auto find = [root](std::string_view name) { return scriptMisc::FindChildRecursive(root, name, true); };
    m_healthBox = find("healthBox");
    m_fuelBox = find("fuelBox");
    m_gunOverheatBox1 = find("gunOverheatBox1");
    m_gunOverheatBox2 = find("gunOverheatBox2");
    m_spriteWarningHealthLow = find("SpriteWarningHealthLow");
    m_spriteWarningFuelLow = find("SpriteWarningFuelLow");
    m_scoreBoxPanel = find("scoreBoxPanel");
    m_scoreBoxBox = find("scoreBoxBox");
    m_scoreBoxPlayers = widgetNamed<engine::Label>(root, "scoreBoxPlayers");
    m_scoreBoxScores = widgetNamed<engine::Label>(root, "scoreBoxScores");
    m_infoBoxPanel = find("infoBoxPanel");
    m_infoBoxTitle = widgetNamed<engine::Label>(root, "infoBoxTitle");
    m_infoBoxText = widgetNamed<engine::Label>(root, "infoBoxText");
    m_weaponIcon1 = widgetNamed<engine::Sprite>(root, "iconWeapon1");
    m_weaponIcon2 = widgetNamed<engine::Sprite>(root, "iconWeapon2");
    // spritesNamed appends, so without clearing, a repeated lookup would keep old pointers beside
    // the new ones.
    m_fireIcons1.clear();
    m_fireIcons2.clear();
    spritesNamed(root, "iconFire1", m_fireIcons1);
    spritesNamed(root, "iconFire2", m_fireIcons2);
    m_wideScreen.Capture(*root);
    // No real view has a negative aspect, so the next layout update sees a change and applies the
    // freshly captured layout.
    m_wideScreenAspect = -1.0f;

    // Health and fuel share one length, as their bars sit side by side.
    if (m_fuelBox)
        m_originalScale = m_fuelBox->transform().localScale().x;
    else if (m_healthBox)
        m_originalScale = m_healthBox->transform().localScale().x;
    // The first heat bar grows upwards and the second sideways, so their full lengths come from y
    // and x. These must match the axes given to drawBar.
    if (m_gunOverheatBox1)
        m_originalScaleGunOverheat1 = m_gunOverheatBox1->transform().localScale().y;
    if (m_gunOverheatBox2)
        m_originalScaleGunOverheat2 = m_gunOverheatBox2->transform().localScale().x;
    m_healthColor = widgetColor(m_healthBox);
    m_fuelColor = widgetColor(m_fuelBox);
    // The bars are drawn fully opaque whatever alpha their sprites were built with.
    m_healthColor.a = m_fuelColor.a = 1.0f;
}

void scriptHUDManager::start() {
    // The icons are written to sprites that the lookup has just found, so this order is needed.
    ROVOD_FindWidgets();
    UpdateWeaponIcons();
}

void scriptHUDManager::update() {
    if (!m_player)
        return;
    const scriptPlayer& p = *m_player;
    UpdateHealthAndFuelAndGunOverheat(p.m_oldHealthPct, p.m_oldFuelPct, p.m_oldGunOverheatPct1,
                                      p.m_oldGunOverheatPct2, engine().clock().deltaTime);
    UpdateScoreBox(p.m_scoreBoxNames, p.m_scoreBoxScores, p.m_scoreBoxCount);
    UpdateInfoBox(p.m_infoBoxShown);
    // Catches a gun change made anywhere, as the slot is compared with what was last shown.
    if (p.m_gun1 != m_shownGun1 || p.m_gun2 != m_shownGun2)
        UpdateWeaponIcons();
    UpdateWideScreenLayout();
}

void scriptHUDManager::UpdateWideScreenLayout() {
    const engine::UIRoot* root =
        m_player && m_player->m_uiRoot ? m_player->m_uiRoot->getComponent<engine::UIRoot>() : nullptr;
    const engine::UICamera* ui = root ? root->camera() : nullptr;
    if (!ui || m_wideScreen.empty())
        return;
    // The room beside the pilot's thumbs: the view's own shape (a split view is narrower than
    // the screen), across the pilot's seat when the display is turned.
    const engine::Vec2 area = ui->areaSize();
    // On a turned display the pilot's left and right run along the view's height. An area of 1080
    // by 1920 then counts as 1920 / 1080, about 1.78, instead of 0.56.
    const bool turned = m_player->m_hudQuarterTurn != scriptPlayer::HUD_TURN_NONE;
    const float across = turned ? area.y : area.x;
    const float up = turned ? area.x : area.y;
    // An area without height counts as square, which is below 4:3 and so leaves the panels as
    // built.
    const float aspect = up > 0.0f ? across / up : 1.0f;
    // Exact comparison is fine here: an unchanged area gives the same quotient again, and the
    // pivots are then left alone.
    if (aspect == m_wideScreenAspect)
        return;
    m_wideScreenAspect = aspect;
    m_wideScreenFactor = hud::WideScreenFactor(aspect);
    m_wideScreen.Apply(m_wideScreenFactor);
}

void scriptHUDManager::UpdateHealthAndFuelAndGunOverheat(float healthPct, float fuelPct,
                                                         float gunOverheatPct1, float gunOverheatPct2,
                                                         float deltaTime) {
    // Health and fuel pass one colour as both cold and hot; the heat bars have a separate colour
    // for each end.
    drawBar(m_healthBox, Axis::Horizontal, healthPct, m_originalScale, m_healthColor, m_healthColor);
    drawBar(m_fuelBox, Axis::Horizontal, fuelPct, m_originalScale, m_fuelColor, m_fuelColor);
    drawBar(m_gunOverheatBox1, Axis::Vertical, gunOverheatPct1, m_originalScaleGunOverheat1,
            sm_gunOverheatColor0, sm_gunOverheatColor1);
    drawBar(m_gunOverheatBox2, Axis::Horizontal, gunOverheatPct2, m_originalScaleGunOverheat2,
            sm_gunOverheatColor0, sm_gunOverheatColor1);
    // Both timers are stepped on every call, also while their warning is inactive, so they learn
    // when the condition ends. The fuel warning depends on health as well as fuel.
    showIf(m_spriteWarningHealthLow, m_warningHealth.Step(hud::HealthWarningActive(healthPct), deltaTime));
    showIf(m_spriteWarningFuelLow, m_warningFuel.Step(hud::FuelWarningActive(healthPct, fuelPct), deltaTime));
}

void scriptHUDManager::UpdateScoreBox(const std::string& players, const std::string& scores, int playersN) {
    // Compared first so an unchanged box costs no copies.
    if (m_scoreBoxPlayers && m_scoreBoxPlayers->text() != players)
        m_scoreBoxPlayers->setText(players);
    if (m_scoreBoxScores && m_scoreBoxScores->text() != scores)
        m_scoreBoxScores->setText(scores);
    if (m_scoreBoxBox) {
        engine::Transform& t = m_scoreBoxBox->transform();
        engine::Vec3 scale = t.localScale();
        // The background's height follows the number of players, while its width stays as built.
        const float height = hud::ScoreBoxHeight(playersN);
        if (scale.y != height) {
            scale.y = height;
            t.setLocalScale(scale);
        }
    }
    showIf(m_scoreBoxPanel, !scores.empty());
}

void scriptHUDManager::UpdateInfoBox(bool isOn) {
    if (!m_player)
        return;
    // The labels keep their old text while the box is hidden; it is compared and refreshed when
    // the box is next switched on.
    if (!isOn) {
        showIf(m_infoBoxPanel, false);
        return;
    }
    if (m_infoBoxTitle && m_infoBoxTitle->text() != m_player->m_infoBoxInfoTitle)
        m_infoBoxTitle->setText(m_player->m_infoBoxInfoTitle);
    if (m_infoBoxText && m_infoBoxText->text() != m_player->m_infoBoxInfoDescription)
        m_infoBoxText->setText(m_player->m_infoBoxInfoDescription);
    showIf(m_infoBoxPanel, !m_player->m_infoBoxInfoDescription.empty());
}

// Returns a reference to a member, so it stays valid as long as this component does. The isGun
// check must come before the array is indexed, since gun may be -1 or another value that is no
// gun.
const std::shared_ptr<engine::Texture>& scriptHUDManager::iconFor(int gun) {
    if (!GunIds::isGun(gun))
        return m_noIcon;
    // Each icon is made once and then shared by the panel and the fire buttons.
    if (!m_icons[gun])
        m_icons[gun] = hud::MakeWeaponIcon(gun);
    return m_icons[gun];
}

void scriptHUDManager::UpdateWeaponIcons() {
    if (!m_player)
        return;
    // Remembering the guns here is what stops update from calling again every frame. The members
    // start at -1.
    m_shownGun1 = m_player->m_gun1;
    m_shownGun2 = m_player->m_gun2;
    // An unknown gun shows no icon rather than a plain square.
    auto show = [this](engine::Sprite* icon, int gun) {
        if (!icon)
            return;
        icon->setTexture(iconFor(gun));
        // Alpha is set back to 1 as well, so an icon hidden for an unknown gun reappears with the
        // next known one.
        icon->setAlpha(GunIds::isGun(gun) ? 1.0f : 0.0f);
    };
    show(m_weaponIcon1, m_shownGun1);
    show(m_weaponIcon2, m_shownGun2);
    for (engine::Sprite* icon : m_fireIcons1)
        show(icon, m_shownGun1);
    for (engine::Sprite* icon : m_fireIcons2)
        show(icon, m_shownGun2);
}
