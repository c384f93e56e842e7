// The display side of one slot's controls: handedness, the check box that hides the touch
// controls, the landed controls, the quarter turn of tablet play, the wide-screen fit, and
// a layout check that no two buttons overlap or leave the view in any split mode.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../engine/input/sdl_event_makers.h"
#include "../support/match_globals.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/anchor.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_root.h"
#include "players/hud_button_art.h"
#include "players/hud_layout.h"
#include "players/hud_meters.h"
#include "players/hud_turn.h"
#include "players/hud_wide_screen.h"
#include "players/script_player_control_buttons.h"
#include "players/script_player_profiles.h"
#include "players/ship_markers_geometry.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using Profiles = scriptPlayerProfiles;

// Depth-first search that tests each child before going into it, so the first match in that order
// wins where names repeat, as "Background" does. The root itself is never matched. With
// includeInactive false, an inactive child is skipped together with everything below it. A null
// root gives null, so the result of a failed lookup can be passed straight in.
GameObject* find(GameObject* root, const std::string& name, bool includeInactive = true) {
    if (!root)
        return nullptr;
    for (GameObject* c : root->children()) {
        if (!c || (!includeInactive && !c->activeSelf()))
            continue;
        if (c->name() == name)
            return c;
        if (GameObject* f = find(c, name, includeInactive))
            return f;
    }
    return nullptr;
}

// Looks at direct children only. An object without children counts as not shown, so an EXPECT_TRUE
// on it cannot pass for want of pictures. A false result means that at least one child is hidden,
// not that all are. The object must not be null.
bool childrenShown(GameObject* o) {
    for (GameObject* c : o->children())
        if (!c->activeSelf())
            return false;
    return !o->children().empty();
}

// One slot with its interface, display layout and controls, on profile 0.
class HudControlsTest : public testing::Test {
protected:
    // The profiles and match globals are statics that outlive the fixture; without this reset the
    // next test would start with this one's profile 0.
    ~HudControlsTest() override {
        Profiles::ResetStatics();
        resetMatchGlobals();
    }

    // May be called more than once in a test: each call adds a new slot to the same engine and
    // points all the fixture's pointers at it. The caller switches the old slot off first.
    void build(Profiles::Handedness hand = Profiles::Handedness::Right, bool showControls = true) {
        // The reset has to come before the two settings, or it would wipe them, and both have to
        // be in place before the controls are made and ticked.
        Profiles::ResetStatics();
        Profiles::sm_handedness[0] = hand;
        Profiles::sm_showInFlightHUD[0] = showControls;
        slot = &engine.createObject("Player1");
        player = &slot->addComponent<scriptPlayer>();
        player->m_usedPlayerProfileID = 0;
        engine::Interface ui = engine::makeInterface(engine, "UIRoot");
        ui.rootObject->setParent(slot, false);
        hud::BuildHUDLayout(*ui.rootObject);
        // A level caption as the match scene adds them: free, not anchored.
        engine::makeLabel(*ui.rootObject, "SpriteRound1", "ROUND 1", 64, {0, 60});
        root = ui.rootObject;
        player->m_uiRoot = root;
        GameObject& cameraObject = engine.createObject("Camera", slot);
        // At x and y 0 the camera looks straight at the point {0, 0, 0} that landed() passes as
        // the ship's place, which is why the ship buttons are expected around the middle of the
        // view.
        cameraObject.transform().setPosition({0, 0, -1100});
        worldCamera = &cameraObject.addComponent<engine::Camera>();
        worldCamera->setOrthographicSize(500);
        player->m_camera = &cameraObject;
        controls = &slot->addComponent<scriptPlayerControlButtons>();
        controls->m_player = player;
        // The player, interface root and camera are all wired by now. The tests read the controls'
        // fields right after build(), so this first frame belongs to the set-up.
        engine.tick(0.02f);
    }
    // Finds a thing only if it and everything between it and the root is active, so a non-null
    // result is itself a check that the object is switched on.
    GameObject* shown(const std::string& name) { return find(root, name, false); }
    // The landed state and one frame's showing, without a ship to decide it.
    void landed(bool on) {
        // Landing needs the camera to place the ship buttons; taking off works without one.
        controls->UpdatePlayerLanded(on, {0, 0, 0}, on ? worldCamera : nullptr);
        // Applies the new state at once, so a test can look at the objects without ticking the
        // engine.
        controls->UpdateInFlightGUIVisibility();
    }

    // The raw pointers below own nothing. They stay null until build() sets them, so every test
    // has to call build() before using them.
    engine::Engine engine{4};
    GameObject* slot = nullptr;
    GameObject* root = nullptr;
    scriptPlayer* player = nullptr;
    engine::Camera* worldCamera = nullptr;
    scriptPlayerControlButtons* controls = nullptr;
};

// The turning panel sits on the side opposite the weapons panel: a right-handed pilot turns on the
// left and fires on the right, a left-handed one the other way round. The other two panels must be
// switched off.
TEST_F(HudControlsTest, HandednessKeepsOneTurningAndOneWeaponsPanel) {
    struct Case {
        Profiles::Handedness hand;
        const char* turning;
        const char* weapons;
    };
    const Case cases[] = {{Profiles::Handedness::Right, "Panel, Turning - Left", "Panel, Weapons - Right"},
                          {Profiles::Handedness::Left, "Panel, Turning - Right", "Panel, Weapons - Left"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turning);
        build(c.hand);
        for (const char* panel : {"Panel, Turning - Left", "Panel, Turning - Right", "Panel, Weapons - Left",
                                  "Panel, Weapons - Right"}) {
            const bool kept = std::string(panel) == c.turning || std::string(panel) == c.weapons;
            EXPECT_EQ(find(root, panel)->activeSelf(), kept) << panel;
        }
        // The lists and the gun buttons reach the panel that stays.
        GameObject* thrust = shown("buttonThrust");
        ASSERT_NE(thrust, nullptr);
        // The button sits two levels below its panel, hence the two steps up.
        EXPECT_EQ(thrust->parent()->parent()->name(), c.weapons);
        ASSERT_EQ(controls->m_inFlightGUIElements.size(), 6u);
        // Checked through the whole hierarchy: a button in the panel that was switched off may
        // still be active in itself, but would fail here. That shows the list was filled from the
        // panel that stays.
        for (GameObject* o : controls->m_inFlightGUIElements)
            EXPECT_TRUE(o->activeInHierarchy()) << o->name();
        // The next round builds a second slot on the same profile in the same engine, so this one
        // must be out of the way.
        slot->setActive(false);
    }
}

TEST_F(HudControlsTest, CheckBoxFollowsTheProfileAndWritesItBack) {
    build(Profiles::Handedness::Right, false);
    ASSERT_NE(controls->m_checkBoxInFlightGUI, nullptr);
    EXPECT_FALSE(controls->m_checkBoxInFlightGUI->value());
    EXPECT_FALSE(controls->m_wantedInFlightGUIVisiblity);
    engine.tick(0.02f);
    // The pictures go, the buttons stay: a finger on a hidden button still flies.
    GameObject* thrust = shown("buttonThrust");
    // The two checks differ on purpose: the button is active along its whole chain, while its
    // child picture is off.
    EXPECT_TRUE(thrust->activeInHierarchy());
    EXPECT_FALSE(find(thrust, "Background")->activeSelf());

    // Ticking the box (a click, the gamepad's button 3) reaches the slot and its profile.
    controls->m_checkBoxInFlightGUI->toggle();
    // The toggle itself must carry the value to the slot and the profile, as no frame has run yet.
    // Only the pictures wait for the next tick.
    EXPECT_TRUE(controls->m_wantedInFlightGUIVisiblity);
    EXPECT_TRUE(Profiles::sm_showInFlightHUD[0]);
    engine.tick(0.02f);
    EXPECT_TRUE(childrenShown(thrust));

    // Setting it from outside leaves the profile alone.
    controls->InitInFlightHUDCheckbox(false);
    EXPECT_FALSE(controls->m_checkBoxInFlightGUI->value());
    // The profile still holds the true written by the toggle above; had the call written its false
    // back, this would fail.
    EXPECT_TRUE(Profiles::sm_showInFlightHUD[0]);
}

TEST_F(HudControlsTest, OnADesktopTheTouchControlsWaitForTheFirstTouch) {
    engine::Device device;
    engine::Input input;
    // Both services are given before build(), so that the controls meet them from their first
    // frame on.
    engine.provideService(device);
    engine.provideService(input);
    // The rest holds only off Android, so the test stops here if the device reports that platform.
    ASSERT_NE(device.platformName(), "Android");
    build(Profiles::Handedness::Right, true);
    engine.tick(0.02f);
    GameObject* thrust = shown("buttonThrust");
    ASSERT_NE(thrust, nullptr);
    EXPECT_FALSE(find(thrust, "Background")->activeSelf())
        << "keyboard and gamepad pilots see no touch buttons";
    EXPECT_TRUE(Profiles::sm_showInFlightHUD[0]) << "the choice stays as saved";

    input.beginFrame();
    // SDL gives finger positions as fractions of the window, so 0.5, 0.5 is its middle.
    engine::detail::processEvent(input, input_test::fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    engine.tick(0.02f);
    EXPECT_TRUE(childrenShown(thrust));
    // Device and input are locals of this test, while the engine is a fixture member and outlives
    // them. They are withdrawn before they go out of scope so that the engine keeps no reference
    // to dead objects.
    engine.withdrawService(input);
    engine.withdrawService(device);
}

TEST_F(HudControlsTest, LandedControlsShowWhileLandedEvenWithTouchControlsOff) {
    build(Profiles::Handedness::Right, false);
    GameObject* shipLeft = controls->m_shipLeftButton;
    ASSERT_NE(shipLeft, nullptr);
    // Hidden after start, also the check box's pictures and the zoom buttons' pictures.
    EXPECT_FALSE(controls->m_landedButtonsVisible);
    EXPECT_FALSE(shipLeft->activeSelf());
    // The check box itself stays active, so shown() finds it; its hidden picture has to be looked
    // up with find(), which also sees inactive objects.
    EXPECT_FALSE(find(shown("CheckBoxInFlightGUI"), "Background")->activeSelf());
    EXPECT_FALSE(find(shown("buttonZoomIn"), "Image")->activeSelf());
    EXPECT_FALSE(childrenShown(shown("buttonTurnLeft")));

    landed(true);
    EXPECT_TRUE(shipLeft->activeSelf());
    EXPECT_NE(shown("buttonWeapon2_up"), nullptr);
    EXPECT_TRUE(find(shown("CheckBoxInFlightGUI"), "Background")->activeSelf());
    EXPECT_TRUE(find(shown("buttonZoomIn"), "Image")->activeSelf());
    for (const char* b : {"buttonTurnLeft", "buttonTurnRight", "buttonThrust", "buttonWeapon1",
                          "buttonWeapon2", "buttonSuicide"})
        EXPECT_TRUE(childrenShown(shown(b))) << b;
    // Either side of the ship, which sits mid-view.
    auto* ui = root->getComponent<engine::UIRoot>()->camera();
    // The buttons' world places are turned into interface units from the middle of the view. The
    // ship is at the middle, so 75 units to either side gives x of -75 and 75 with y at 0.
    const Vec2 l = ui->worldToInterface(shipLeft->transform().position().xy());
    const Vec2 r = ui->worldToInterface(controls->m_shipRightButton->transform().position().xy());
    EXPECT_NEAR(l.x, -75.0f, 0.01f);
    EXPECT_NEAR(r.x, 75.0f, 0.01f);
    EXPECT_NEAR(l.y, 0.0f, 0.01f);

    // Landed without a camera changes nothing; take-off hides everything again.
    controls->UpdatePlayerLanded(true, {}, nullptr);
    EXPECT_TRUE(controls->m_landedButtonsVisible);
    landed(false);
    EXPECT_FALSE(shipLeft->activeSelf());
    EXPECT_FALSE(find(shown("buttonZoomIn"), "Image")->activeSelf());
    // The profile has the touch controls off, so they were visible only because of the landing and
    // go again with it.
    EXPECT_FALSE(childrenShown(shown("buttonThrust")));

    // A slot the AI flies never shows them.
    player->m_hideGUIOverride = true;
    landed(true);
    EXPECT_FALSE(controls->m_landedButtonsVisible);
    EXPECT_FALSE(childrenShown(shown("buttonThrust")));
}

TEST_F(HudControlsTest, ButtonsReachTheSlotsHandlers) {
    build();
    // The weapon and ship change buttons are active only while landed, and shown() would return
    // null for them otherwise.
    landed(true);
    struct Case {
        const char* button;
        bool scriptPlayer::*flag;
    };
    const Case cases[] = {
        {"buttonWeapon1_up", &scriptPlayer::m_buttonChangeGun1PlusEnabled},
        {"buttonWeapon1_down", &scriptPlayer::m_buttonChangeGun1MinusEnabled},
        {"buttonWeapon2_up", &scriptPlayer::m_buttonChangeGun2PlusEnabled},
        {"buttonWeapon2_down", &scriptPlayer::m_buttonChangeGun2MinusEnabled},
        {"buttonShip_down", &scriptPlayer::m_buttonChangeShipLeftEnabled},
        {"buttonShip_up", &scriptPlayer::m_buttonChangeShipRightEnabled},
        {"buttonThrust", &scriptPlayer::m_buttonThrustDown},
        {"buttonTurnLeft", &scriptPlayer::m_buttonLeftDown},
        {"buttonWeapon2", &scriptPlayer::m_buttonFire2Down},
        {"buttonZoomOut", &scriptPlayer::m_buttonZoomOutDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* control = shown(c.button)->getComponent<engine::Control>();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->pointerDown());
        // No tick runs between press and check, so the press itself must set the flag. It is read
        // before the release because the held buttons clear theirs then.
        EXPECT_TRUE(player->*c.flag);
        control->pointerUp(true, true);
    }
    // Held buttons let go on release.
    EXPECT_FALSE(player->m_buttonThrustDown);
    EXPECT_FALSE(player->m_buttonZoomOutDown);
}

TEST_F(HudControlsTest, QuarterTurnMapsAnchorsAndTurnsOffsetsWithThem) {
    build();
    using engine::AnchorSide;
    GameObject* topLeft = find(root, "Anchor, top-left");
    auto* anchor = topLeft->getComponent<engine::Anchor>();
    const Vec2 offset = anchor->offset();
    GameObject* caption = nullptr;
    // Picks out the level caption made in build() as the root's child with neither an anchor nor a
    // camera; if there were several, the last would be taken.
    for (GameObject* c : root->children())
        if (!c->getComponent<engine::Anchor>() && !c->getComponent<engine::UICamera>())
            caption = c;
    ASSERT_NE(caption, nullptr);
    const engine::Vec3 captionAt = caption->transform().localPosition();

    controls->RotateButtonsNinetyDegrees(true);
    // This angle is in radians, minus a quarter turn, whereas the local rotations below are
    // compared in degrees.
    EXPECT_FLOAT_EQ(controls->m_uiRotatedAngle, -1.5707964f);
    EXPECT_EQ(anchor->side(), AnchorSide::TopRight);
    // Still pointing into the view from its new corner.
    EXPECT_FLOAT_EQ(anchor->offset().x, offset.y);
    EXPECT_FLOAT_EQ(anchor->offset().y, -offset.x);
    EXPECT_FLOAT_EQ(topLeft->transform().localRotation(), -hud::kQuarterTurnDrawDegrees);
    EXPECT_EQ(find(root, "Anchor, bottom")->getComponent<engine::Anchor>()->side(), AnchorSide::Left);
    // The caption has no anchor to remap, so its own position is turned by the same rule: a place
    // 60 above the middle moves to 60 right of it.
    EXPECT_FLOAT_EQ(caption->transform().localPosition().x, captionAt.y);
    EXPECT_FLOAT_EQ(caption->transform().localRotation(), -hud::kQuarterTurnDrawDegrees);

    // A second turn starts from the layout as built, not from the turned one.
    controls->RotateButtonsNinetyDegrees(false);
    // Counter-clockwise from the built top-left gives bottom-left. Turning on from the top-right
    // left by the first call would have given top-left instead.
    EXPECT_EQ(anchor->side(), AnchorSide::BottomLeft);
    EXPECT_FLOAT_EQ(topLeft->transform().localRotation(), hud::kQuarterTurnDrawDegrees);
    EXPECT_EQ(find(root, "Anchor, center")->getComponent<engine::Anchor>()->side(), AnchorSide::Center);
}

TEST_F(HudControlsTest, TheControllersTurnReachesTheDisplayAndTheShipButtons) {
    build();
    player->m_hudQuarterTurn = scriptPlayer::HUD_TURN_COUNTER_CLOCKWISE;
    // Here nobody calls the turn directly: the controls must notice the player's changed field
    // during a frame.
    engine.tick(0.02f);
    EXPECT_FLOAT_EQ(find(root, "Anchor, top-left")->transform().localRotation(),
                    hud::kQuarterTurnDrawDegrees);
    // Beside the ship along the pilot's horizontal, which is the screen's vertical now.
    landed(true);
    auto* ui = root->getComponent<engine::UIRoot>()->camera();
    const Vec2 l = ui->worldToInterface(controls->m_shipLeftButton->transform().position().xy());
    EXPECT_NEAR(l.x, 0.0f, 0.01f);
    // Counter-clockwise takes (x, y) to (-y, x), so the left button's (-75, 0) lands at (0, -75),
    // below the ship on the screen.
    EXPECT_NEAR(l.y, -75.0f, 0.01f);
}

TEST(HudTurnTest, DistanceTextSitsTowardTheMiddleInTheArrowsOwnFrame) {
    using Side = hud::IntersectionSide;
    struct Case {
        Side side;
        int turn;
        Vec2 offset;
    };
    const Case cases[] = {
        {Side::Left, 0, {16, 0}},    {Side::Right, 0, {-16, 0}}, {Side::Top, 0, {0, -12}},
        {Side::Bottom, 0, {0, 12}},  {Side::Left, 1, {0, -12}},  {Side::Right, 1, {0, 12}},
        {Side::Top, 1, {-16, 0}},    {Side::Bottom, 1, {16, 0}}, {Side::Left, -1, {0, 12}},
        {Side::Right, -1, {0, -12}}, {Side::Top, -1, {16, 0}},   {Side::Bottom, -1, {-16, 0}},
        {Side::None, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.side) << " turn " << c.turn);
        // 16 is the distance along the arrow's own x and 12 along its own y, whichever way it is
        // turned. At the left edge, inward is screen right: (16, 0) unturned, but with turn 1 that
        // direction is the arrow's own downward, so (0, -12). No side gives no offset.
        const Vec2 o = hud::DistanceTextOffset(c.side, c.turn, 16, 12);
        EXPECT_FLOAT_EQ(o.x, c.offset.x);
        EXPECT_FLOAT_EQ(o.y, c.offset.y);
    }
}

TEST(HudWideScreenTest, FactorRunsFromFourThirdsToTheWidest) {
    struct Case {
        float aspect, t;
    };
    // Below 4:3 the factor stays 0 and above 2.164251 it stays 1. Between them 16:9 fits a
    // straight line: (1.7778 - 1.3333) / (2.1643 - 1.3333) is about 0.535.
    const Case cases[] = {{0.5f, 0}, {4.0f / 3.0f, 0}, {16.0f / 9.0f, 0.53492f}, {2.164251f, 1}, {3.5f, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(hud::WideScreenFactor(c.aspect), c.t, 1e-4f) << c.aspect;
}

TEST(HudButtonArtTest, ArrowsPointTheirWayAndEveryGlyphDrawsSomething) {
    // Coverage of the half of the glyph toward a direction, minus that of the other half: an
    // arrow is wide at its base, so the half holding its tip covers less.
    auto lean = [](hud::Glyph g, Vec2 toward) {
        float sum = 0.0f;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Samples are taken at cell centres, so they lie evenly about 0.5 and none falls
                // on the dividing line for the four straight directions.
                const float u = (x + 0.5f) / 32, v = (y + 0.5f) / 32;
                // Positive on the half toward the given direction, negative on the other. v grows
                // upward, as the up arrow's tip is at {0, 1}.
                const float side = (u - 0.5f) * toward.x + (v - 0.5f) * toward.y;
                sum += hud::GlyphCoverage(g, u, v) * (side > 0 ? 1.0f : side < 0 ? -1.0f : 0.0f);
            }
        return sum;
    };
    struct Case {
        hud::Glyph glyph;
        Vec2 tip;
    };
    const Case arrows[] = {{hud::Glyph::ArrowLeft, {-1, 0}},
                           {hud::Glyph::ArrowRight, {1, 0}},
                           {hud::Glyph::ArrowUp, {0, 1}},
                           {hud::Glyph::ArrowDown, {0, -1}}};
    for (const Case& c : arrows) {
        SCOPED_TRACE(int(c.glyph));
        EXPECT_LT(lean(c.glyph, c.tip), -10.0f);
        // Swapping x and y of a straight direction gives one at right angles to it, so this
        // compares the arrow's two flanks, which should cancel out.
        EXPECT_NEAR(lean(c.glyph, {c.tip.y, c.tip.x}), 0.0f, 0.5f);  // symmetric across
    }
    // The cast relies on the glyph values running from 0 to kGlyphCount - 1 without gaps.
    for (int g = 0; g < hud::kGlyphCount; ++g) {
        float covered = 0.0f;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                covered += hud::GlyphCoverage(hud::Glyph(g), (x + 0.5f) / 16, (y + 0.5f) / 16);
        // Of 256 samples, coverage must lie between 12.8 and 230.4: neither an empty picture nor a
        // nearly solid block.
        EXPECT_GT(covered, 256 * 0.05f) << g;
        EXPECT_LT(covered, 256 * 0.9f) << g;
        EXPECT_EQ(hud::GlyphCoverage(hud::Glyph(g), 0.0f, 0.0f), 0.0f) << g;  // corners stay clear
    }
}

// Rectangles in interface units from the middle of a view of the given size.
struct Rect {
    std::string name;
    // The lower-left and upper-right corners, with y growing upward.
    Vec2 min, max;
};

// Strict comparisons, so rectangles that merely touch do not overlap: spans 0 to 10 and 10 to 20
// give 10 < 10, which is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The view is never resized. Each control's offset from its anchor is measured in the built layout
// and added to the corner where that anchor would sit in the mode under test, so one build serves
// all the modes.
TEST_F(HudControlsTest, NoButtonsOverlapOrLeaveTheViewInAnySplitMode) {
    struct Mode {
        const char* name;
        Vec2 area;  // as the pilot sees it
    };
    // One pilot and quarters (1280 x 720 units), the two-player splits, and the widest screens.
    const Mode modes[] = {{"full or quarter", {1280, 720}},
                          {"split top and bottom", {2048, 576}},
                          {"split side by side", {960, 1080}},
                          {"tablet, turned", {1080, 960}},
                          {"4:3", {960, 720}},
                          {"19.5:9", {1560, 720}}};
    for (Profiles::Handedness hand : {Profiles::Handedness::Right, Profiles::Handedness::Left}) {
        build(hand);
        landed(true);  // everything shows
        hud::WideScreenLayout wide;
        // Captured once per build, before the first Apply, so that each mode's fit starts from the
        // layout as built and not from the mode before it.
        wide.Capture(*root);
        for (const Mode& m : modes) {
            SCOPED_TRACE(testing::Message()
                         << m.name << (hand == Profiles::Handedness::Left ? " left" : " right"));
            // The modes reach both ends of the fit: 960 x 1080 is narrower than 4:3 and gives 0,
            // 2048 x 576 is 3.56 wide and gives 1, and 1280 x 720 falls between.
            wide.Apply(hud::WideScreenFactor(m.area.x / m.area.y));
            std::vector<Rect> rects;
            auto add = [&](GameObject* o, Vec2 size, Vec2 pivot, const char* anchorName, Vec2 corner) {
                GameObject* a = find(root, anchorName);
                const engine::Vec3 s = o->transform().lossyScale();
                // With 1280 x 720 the bottom-left corner is (-640, -360), so a button 100 right of
                // and 80 above its anchor is placed at (-540, -280).
                const Vec2 at = o->transform().position().xy() - a->transform().position().xy() + corner;
                // The pivot is the fraction of the size lying left of and below the position. A
                // pivot of 0.5 with width 100 and scale 1.2 at x -540 spans -600 to -480.
                const Vec2 min{at.x - pivot.x * size.x * s.x, at.y - pivot.y * size.y * s.y};
                rects.push_back({o->name(), min, {min.x + size.x * s.x, min.y + size.y * s.y}});
            };
            const Vec2 h = m.area * 0.5f;
            for (auto [anchorName, corner] : {std::pair{"Anchor, bottom-left", Vec2{-h.x, -h.y}},
                                              std::pair{"Anchor, bottom-right", Vec2{h.x, -h.y}},
                                              std::pair{"Anchor, bottom", Vec2{0, -h.y}}}) {
                std::vector<engine::Control*> list;
                find(root, anchorName)->getComponentsInChildren(list);
                for (engine::Control* c : list) {
                    // The hit size is the picture's size too.
                    auto* back = find(&c->gameObject(), "Background");
                    ASSERT_NE(back, nullptr) << c->gameObject().name();
                    add(&c->gameObject(), back->getComponent<engine::Sprite>()->size(), {0.5f, 0.5f},
                        anchorName, corner);
                }
            }
            // A control missing from the list could never overlap anything, so the count is
            // checked before the geometry.
            ASSERT_EQ(rects.size(), 13u);  // three turning, seven weapons, the landed row of three
            // The boxes at the top: status bars, the information box, a four-line score box.
            find(root, "scoreBoxBox")->transform().setLocalScale({1, hud::ScoreBoxHeight(4), 1});
            for (auto [name, anchorName, corner] :
                 {std::tuple{"healthBoxGroove", "Anchor, top-left", Vec2{-h.x, h.y}},
                  std::tuple{"gunOverheatBox2Groove", "Anchor, top-left", Vec2{-h.x, h.y}},
                  std::tuple{"infoBoxBox", "Anchor, top", Vec2{0, h.y}},
                  std::tuple{"scoreBoxBox", "Anchor, top-right", Vec2{h.x, h.y}}}) {
                auto* sprite = find(root, name)->getComponent<engine::Sprite>();
                // Unlike the buttons, these boxes are measured with their sprites' own pivots,
                // which need not be in the middle.
                add(&sprite->gameObject(), sprite->size(), sprite->pivot(), anchorName, corner);
            }
            for (size_t i = 0; i < rects.size(); ++i) {
                const Rect& a = rects[i];
                EXPECT_TRUE(a.min.x >= -h.x && a.max.x <= h.x && a.min.y >= -h.y && a.max.y <= h.y) << a.name;
                // Starting after i compares each pair once and never a rectangle with itself: 13
                // buttons and 4 boxes make 136 pairs.
                for (size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(overlap(a, rects[j])) << a.name << " and " << rects[j].name;
            }
        }
        slot->setActive(false);
    }
}

}  // namespace
