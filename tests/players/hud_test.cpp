// The in-flight display: the bar meter, the blinking warnings, the score box, the gun icons,
// and one slot's display reading its player's remembered values.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/script_misc.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_root.h"
#include "players/hud_layout.h"
#include "players/hud_meters.h"
#include "players/hud_wide_screen.h"
#include "players/script_hud_manager.h"
#include "players/ship_markers_geometry.h"
#include "players/weapon_icons.h"

namespace {

constexpr engine::Color kYellow{1, 1, 0, 1};
constexpr engine::Color kRed{1, 0, 0, 1};

TEST(HudMeterTest, BarLengthAndColourFollowTheFraction) {
    struct Case {
        float pct;
        float length;
        engine::Color color;
    };
    const Case cases[] = {
        {0.0f, 0.0001f * 48, {1, 1, 0, 0}},   // empty: invisible, never zero long
        {-0.1f, 0.0001f * 48, {1, 1, 0, 0}},  // hidden heat bars are drawn below zero
        {0.5f, 24.0f, {1, 0.5f, 0, 1}},       // half length, orange
        {1.0f, 48.0f, {1, 0, 0, 1}},         {1.7f, 48.0f, {1, 0, 0, 1}},  // overfull is capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pct);
        const hud::BarLook look = hud::MeterBar(c.pct, 48.0f, kYellow, kRed);
        EXPECT_NEAR(look.length, c.length, 1e-6f);
        EXPECT_NEAR(look.color.r, c.color.r, 1e-5f);
        EXPECT_NEAR(look.color.g, c.color.g, 1e-3f);
        EXPECT_NEAR(look.color.b, c.color.b, 1e-5f);
        EXPECT_EQ(look.color.a, c.color.a);
    }
}

// Which 0.1 s steps show the warning over `seconds`.
std::string blinkPattern(hud::BlinkTimer& timer, bool active, float seconds) {
    std::string out;
    for (int i = 0; i < int(seconds * 10 + 0.5f); ++i)
        out += timer.Step(active, 0.1f) ? '#' : '.';
    return out;
}

TEST(HudMeterTest, WarningsBlinkOneSecondOnHalfASecondOff) {
    ASSERT_TRUE(hud::HealthWarningActive(0.19f));
    ASSERT_FALSE(hud::FuelWarningActive(0.19f, 0.5f));
    hud::BlinkTimer timer;
    // 0.1 .. 0.9 shown, 1.0 .. 1.5 hidden (1.6 wraps to 0.1), then again.
    EXPECT_EQ(blinkPattern(timer, true, 3.0f), "#########......#########......");

    // Outside its condition it hides and keeps its time.
    hud::BlinkTimer paused;
    blinkPattern(paused, true, 0.5f);
    EXPECT_EQ(blinkPattern(paused, false, 1.0f), "..........");
    EXPECT_NEAR(paused.timer, 0.5f, 1e-5f);
}

TEST(HudMeterTest, WarningConditions) {
    struct Case {
        float health, fuel;
        bool healthWarn, fuelWarn;
    };
    const Case cases[] = {
        {0.19f, 0.5f, true, false}, {0.0f, 0.0f, false, false},  // a dead ship warns of nothing
        {0.5f, 0.0f, false, true},  {0.2f, 0.2f, false, false},  // the thresholds themselves are fine
        {1.0f, 0.1f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.fuel);
        EXPECT_EQ(hud::HealthWarningActive(c.health), c.healthWarn);
        EXPECT_EQ(hud::FuelWarningActive(c.health, c.fuel), c.fuelWarn);
    }
}

TEST(HudMeterTest, ScoreBoxGrowsPastTwoPlayers) {
    EXPECT_EQ(hud::ScoreBoxHeight(0), 111.0f);
    EXPECT_EQ(hud::ScoreBoxHeight(2), 111.0f);
    EXPECT_EQ(hud::ScoreBoxHeight(3), 141.0f);
    EXPECT_EQ(hud::ScoreBoxHeight(4), 171.0f);
}

TEST(WeaponIconTest, EveryGunHasItsOwnPictureAndOthersNone) {
    constexpr int kGrid = 24;
    std::set<std::vector<bool>> masks;
    for (int gun = 0; gun < GunIds::GUNS_MAX; ++gun) {
        std::vector<bool> mask;
        int covered = 0;
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) {
                const bool c = hud::WeaponIconCoverage(gun, (x + 0.5f) / kGrid, (y + 0.5f) / kGrid) > 0;
                mask.push_back(c);
                covered += c;
            }
        EXPECT_GT(covered, kGrid * kGrid / 20) << "gun " << gun << " is nearly blank";
        EXPECT_LT(covered, kGrid * kGrid * 3 / 4) << "gun " << gun << " is a filled square";
        masks.insert(mask);
        EXPECT_NE(hud::MakeWeaponIcon(gun), nullptr);
    }
    EXPECT_EQ(masks.size(), size_t(GunIds::GUNS_MAX));
    for (int gun : {-1, GunIds::GUNS_MAX, GunIds::GUN_TURRET_GUN}) {
        EXPECT_EQ(hud::WeaponIconCoverage(gun, 0.5f, 0.5f), 0.0f);
        EXPECT_EQ(hud::WeaponIconPixel(gun, 0.5f, 0.5f).a, 0.0f);
        EXPECT_EQ(hud::MakeWeaponIcon(gun), nullptr);
    }
}

TEST(ShipIndicatorGeometryTest, EdgesCountAsOnScreen) {
    const engine::Vec2 area{1280, 720};
    EXPECT_FALSE(hud::OffScreen({640, 0}, area));
    EXPECT_FALSE(hud::OffScreen({-640, -360}, area));
    EXPECT_TRUE(hud::OffScreen({640.5f, 0}, area));
    EXPECT_TRUE(hud::OffScreen({0, -361}, area));
}

TEST(ShipIndicatorGeometryTest, TheFirstCrossedEdgeWinsInItsOrder) {
    const engine::Vec2 area{200, 100};
    using Side = hud::IntersectionSide;
    struct Case {
        engine::Vec2 end;
        Side side;
        engine::Vec2 point;
    };
    const Case cases[] = {
        {{0, 300}, Side::Top, {0, 50}},     {{0, -300}, Side::Bottom, {0, -50}},
        {{-400, 0}, Side::Left, {-100, 0}}, {{400, 20}, Side::Right, {100, 5}},
        {{100, 50}, Side::Top, {100, 50}},  // through the corner: top is tried first
        {{50, 20}, Side::None, {}},         // still on screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y);
        const hud::EdgeHit hit = hud::ScreenEdgeHit({0, 0}, c.end, area);
        EXPECT_EQ(hit.side, c.side);
        if (c.side != Side::None) {
            EXPECT_NEAR(hit.point.x, c.point.x, 1e-3f);
            EXPECT_NEAR(hit.point.y, c.point.y, 1e-3f);
        }
    }
    engine::Vec2 unused;
    EXPECT_FALSE(hud::SegmentsIntersect({0, 0}, {10, 0}, {0, 1}, {10, 1}, unused));  // parallel
}

TEST(ShipIndicatorGeometryTest, ArrowsInOneDirectionSpreadAlongTheirEdge) {
    const engine::Vec2 area{200, 100};
    const hud::EdgeHit hit{hud::IntersectionSide::Right, {100, 40}};
    std::vector<engine::Vec2> taken;
    EXPECT_EQ(hud::SpreadAlongEdge(hit, taken, area, 20).y, 40.0f);  // nothing in the way
    taken.push_back({100, 40});
    // Up is off the edge (40 + 20 > 50), so it goes down; x stays on the edge.
    const engine::Vec2 second = hud::SpreadAlongEdge(hit, taken, area, 20);
    EXPECT_EQ(second.x, 100.0f);
    EXPECT_EQ(second.y, 20.0f);
    taken.push_back(second);
    EXPECT_EQ(hud::SpreadAlongEdge(hit, taken, area, 20).y, 0.0f);
}

TEST(ShipIndicatorGeometryTest, ArrowsGoAroundTheCornerBoxes) {
    const engine::Vec2 area{200, 100};
    using Side = hud::IntersectionSide;
    // A score box in the top-right corner and a status box in the top-left.
    const std::vector<hud::Box> boxes{{{40, 10}, {100, 50}}, {{-100, 20}, {-60, 50}}};
    struct Case {
        Side side;
        engine::Vec2 point, expected;
    };
    const Case cases[] = {
        {Side::Top, {50, 50}, {35, 50}},       // to the box's inner end, the nearer one on the edge
        {Side::Top, {0, 50}, {0, 50}},         // clear of both
        {Side::Right, {100, 40}, {100, 5}},    // down the side, below the box
        {Side::Top, {-70, 50}, {-55, 50}},     // the status box's outer end is off the edge
        {Side::Bottom, {80, -50}, {80, -50}},  // nothing at the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        const engine::Vec2 p = hud::KeepClearOfBoxes({c.side, c.point}, c.point, boxes, area, 5);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
    // A box across the whole edge leaves the arrow where it is.
    const std::vector<hud::Box> wide{{{-100, 40}, {100, 50}}};
    const engine::Vec2 p = hud::KeepClearOfBoxes({Side::Top, {10, 50}}, {10, 50}, wide, area, 5);
    EXPECT_FLOAT_EQ(p.x, 10);
}

// One slot with its interface and display, as the match scene builds it.
class HudSlotTest : public testing::Test {
protected:
    explicit HudSlotTest(bool withLayout = true) {
        slot = &engine.createObject("Player1");
        player = &slot->addComponent<scriptPlayer>();
        engine::Interface ui = engine::makeInterface(engine, "UIRoot");
        ui.rootObject->setParent(slot, false);
        if (withLayout)
            hud::BuildHUDLayout(*ui.rootObject);
        player->m_uiRoot = ui.rootObject;
        player->m_oldHealthPct = 1.0f;
        player->m_oldFuelPct = 1.0f;
        hudManager = &slot->addComponent<scriptHUDManager>();
        hudManager->m_player = player;
        engine.tick(0.05f);
    }

    engine::Vec3 scaleOf(engine::GameObject* o) { return o->transform().localScale(); }

    engine::Engine engine{5};
    engine::GameObject* slot = nullptr;
    scriptPlayer* player = nullptr;
    scriptHUDManager* hudManager = nullptr;
};

TEST_F(HudSlotTest, BarsAndWarningsFollowThePlayersRememberedValues) {
    ASSERT_NE(hudManager->m_healthBox, nullptr);
    ASSERT_NE(hudManager->m_gunOverheatBox1, nullptr);
    EXPECT_EQ(hudManager->m_originalScale, hud::kBarLength);
    EXPECT_EQ(hudManager->m_originalScaleGunOverheat1, hud::kHeatBarLength);

    player->m_oldHealthPct = 0.19f;
    player->m_oldFuelPct = 0.5f;
    player->m_oldGunOverheatPct1 = 0.5f;
    player->m_oldGunOverheatPct2 = 0.0f;
    engine.tick(0.05f);
    EXPECT_NEAR(scaleOf(hudManager->m_healthBox).x, 0.19f * hud::kBarLength, 1e-3f);
    EXPECT_NEAR(scaleOf(hudManager->m_fuelBox).x, 0.5f * hud::kBarLength, 1e-3f);
    // Heat bar 1 stands, so its height carries the heat; its width stays.
    EXPECT_NEAR(scaleOf(hudManager->m_gunOverheatBox1).y, 0.5f * hud::kHeatBarLength, 1e-3f);
    EXPECT_EQ(scaleOf(hudManager->m_gunOverheatBox1).x, 1.0f);
    const engine::Color heat1 = hudManager->m_gunOverheatBox1->getComponent<engine::Sprite>()->color();
    EXPECT_NEAR(heat1.g, 0.5f, 1e-3f);
    EXPECT_EQ(hudManager->m_gunOverheatBox2->getComponent<engine::Sprite>()->color().a, 0.0f);
    // The health bar keeps its own colour.
    const engine::Color health = hudManager->m_healthBox->getComponent<engine::Sprite>()->color();
    EXPECT_GT(health.g, health.r);
    EXPECT_TRUE(hudManager->m_spriteWarningHealthLow->activeSelf());
    EXPECT_FALSE(hudManager->m_spriteWarningFuelLow->activeSelf());

    // Destroyed: health 0 hides both warnings and the health bar.
    player->m_oldHealthPct = 0.0f;
    player->m_oldFuelPct = 0.0f;
    engine.tick(0.05f);
    EXPECT_FALSE(hudManager->m_spriteWarningHealthLow->activeSelf());
    EXPECT_FALSE(hudManager->m_spriteWarningFuelLow->activeSelf());
    EXPECT_EQ(hudManager->m_healthBox->getComponent<engine::Sprite>()->color().a, 0.0f);
    EXPECT_GT(scaleOf(hudManager->m_healthBox).x, 0.0f);
}

TEST_F(HudSlotTest, ScoreBoxShowsTheSlotsTextsAndSizesToThePlayers) {
    ASSERT_NE(hudManager->m_scoreBoxPanel, nullptr);
    EXPECT_FALSE(hudManager->m_scoreBoxPanel->activeSelf());  // no scores yet (editor test play)

    player->m_scoreBoxNames = "[FF0000]ANNA[-]\nBOB\nCY\nDOT";
    player->m_scoreBoxScores = "3\n2\n1\n0";
    player->m_scoreBoxCount = 4;
    engine.tick(0.05f);
    EXPECT_TRUE(hudManager->m_scoreBoxPanel->activeSelf());
    EXPECT_EQ(hudManager->m_scoreBoxPlayers->text(), player->m_scoreBoxNames);
    EXPECT_EQ(hudManager->m_scoreBoxScores->text(), player->m_scoreBoxScores);
    EXPECT_EQ(scaleOf(hudManager->m_scoreBoxBox).y, 171.0f);

    player->m_scoreBoxNames.clear();
    player->m_scoreBoxScores.clear();
    player->m_scoreBoxCount = 0;
    engine.tick(0.05f);
    EXPECT_FALSE(hudManager->m_scoreBoxPanel->activeSelf());
    EXPECT_EQ(scaleOf(hudManager->m_scoreBoxBox).y, 111.0f);
}

TEST_F(HudSlotTest, WeaponIconsFollowTheGunsAndHideForUnknownOnes) {
    ASSERT_NE(hudManager->m_weaponIcon1, nullptr);
    const auto first = hudManager->m_weaponIcon1->texture();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, hudManager->m_weaponIcon2->texture());

    player->m_gun1 = GunIds::GUN_HEAL;
    player->m_gun2 = 99;
    engine.tick(0.05f);
    EXPECT_NE(hudManager->m_weaponIcon1->texture(), first);
    EXPECT_EQ(hudManager->m_weaponIcon2->alpha(), 0.0f);

    // Back to the first gun: the same picture again, not a new one.
    player->m_gun1 = 0;
    engine.tick(0.05f);
    EXPECT_EQ(hudManager->m_weaponIcon1->texture(), first);
}

TEST_F(HudSlotTest, InfoBoxShowsWhileLandedAndHidesAfterTakeOff) {
    ASSERT_NE(hudManager->m_infoBoxPanel, nullptr);
    EXPECT_FALSE(hudManager->m_infoBoxPanel->activeSelf());

    player->SetInfoBoxData(scriptPlayer::INFO_BOX_GUN, GunIds::GUN_MINES);
    engine.tick(0.05f);
    EXPECT_TRUE(hudManager->m_infoBoxPanel->activeSelf());
    EXPECT_EQ(hudManager->m_infoBoxTitle->text(), "MINES");
    EXPECT_FALSE(hudManager->m_infoBoxText->text().empty());

    // An empty description keeps the box shut even with a title.
    player->m_infoBoxInfoDescription.clear();
    engine.tick(0.05f);
    EXPECT_FALSE(hudManager->m_infoBoxPanel->activeSelf());

    player->SetInfoBoxData(scriptPlayer::INFO_BOX_GUN, GunIds::GUN_HEAL);
    engine.tick(0.05f);
    ASSERT_TRUE(hudManager->m_infoBoxPanel->activeSelf());
    player->HideBaseControls();
    engine.tick(0.05f);
    EXPECT_FALSE(hudManager->m_infoBoxPanel->activeSelf());
}

TEST_F(HudSlotTest, TouchPanelsFitTheViewsShapeAsItsPilotSeesIt) {
    auto* ui = player->m_uiRoot->getComponent<engine::UIRoot>()->camera();
    const engine::Vec2 area = ui->areaSize();
    ASSERT_GT(area.x, area.y * 1.4f);  // a wide view, so the fit shows
    engine::GameObject* thrust = scriptMisc::FindChildRecursive(player->m_uiRoot, "Pivot - Thrust", true);
    ASSERT_NE(thrust, nullptr);
    const float t = hud::WideScreenFactor(area.x / area.y);
    EXPECT_FLOAT_EQ(hudManager->m_wideScreenFactor, t);
    EXPECT_NEAR(scaleOf(thrust).x, 1.0f + 0.6f * t, 1e-5f);

    // Turned toward a pilot at the side, the view is narrow for that pilot: no fit, and the
    // layout goes back to its own sizes rather than growing twice.
    player->m_hudQuarterTurn = scriptPlayer::HUD_TURN_CLOCKWISE;
    engine.tick(0.05f);
    EXPECT_FLOAT_EQ(hudManager->m_wideScreenFactor, 0.0f);
    EXPECT_FLOAT_EQ(scaleOf(thrust).x, 1.0f);
}

class HudWithoutWidgetsTest : public HudSlotTest {
protected:
    HudWithoutWidgetsTest() : HudSlotTest(false) {}
};

TEST_F(HudWithoutWidgetsTest, MissingWidgetsLeaveTheirPartIdle) {
    EXPECT_EQ(hudManager->m_healthBox, nullptr);
    player->m_oldHealthPct = 0.1f;
    player->m_scoreBoxScores = "1";
    player->m_gun1 = 5;
    engine.tick(0.05f);  // nothing to draw into, and no failure
    hudManager->m_player = nullptr;
    engine.tick(0.05f);
    SUCCEED();
}

}  // namespace
