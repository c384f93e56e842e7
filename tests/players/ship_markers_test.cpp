// Markers for other ships in one pilot's view: name labels over ships on screen, edge arrows
// with a distance for ships off screen, none for a warping ship.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "players/script_save_game_manager.h"
#include "players/script_ship_markers.h"
#include "ships/script_rocket_ship.h"

namespace {

class ShipMarkersTest : public testing::Test {
protected:
    ShipMarkersTest() {
        scriptMatchData::ResetStatics();
        scriptRocketShip::sm_instances.clear();
        scriptSaveGameManager::sm_showPlayersNames = true;

        engine::GameObject& slot = engine.createObject("Player1");
        player = &slot.addComponent<scriptPlayer>();
        engine::GameObject& cameraObject = engine.createObject("Camera", &slot);
        cameraObject.transform().setPosition({0, 0, -100});
        auto& camera = cameraObject.addComponent<engine::Camera>();
        camera.setOrthographicSize(360);
        camera.setScreenSize(1280, 720);
        player->m_camera = &cameraObject;
        engine::Interface ui = engine::makeInterface(engine, "UIRoot");
        ui.rootObject->transform().setPosition({100000, 0, 0});
        ui.camera->camera()->setScreenSize(1280, 720);
        player->m_uiRoot = ui.rootObject;
        markers = &slot.addComponent<scriptShipMarkers>();
        markers->m_player = player;

        own = ship("me", {0, 0});
        player->m_rocketShip = &own->gameObject();
        engine.tick(0.02f);
    }
    ~ShipMarkersTest() override {
        scriptRocketShip::sm_instances.clear();
        scriptMatchData::ResetStatics();
    }

    scriptRocketShip* ship(const char* id, engine::Vec2 at, const char* name = nullptr) {
        engine::GameObject& o = engine.createObject(id);
        o.transform().setPosition({at.x, at.y, 0});
        auto& s = o.addComponent<scriptRocketShip>();
        s.m_ownPlayerID = id;
        s.m_localPlayerIndex = 0;
        if (std::find(scriptRocketShip::sm_instances.begin(), scriptRocketShip::sm_instances.end(), &s) ==
            scriptRocketShip::sm_instances.end())
            scriptRocketShip::sm_instances.push_back(&s);
        if (name) {
            scriptMatchData::GetPlayerList().emplace_back(name, "", id, 0, 0, 0, 0, 0.0f, 1);
        }
        return &s;
    }

    engine::Engine engine{9};
    scriptPlayer* player = nullptr;
    scriptShipMarkers* markers = nullptr;
    scriptRocketShip* own = nullptr;
};

TEST_F(ShipMarkersTest, WorldPointsMapToTheInterfaceArea) {
    engine::Vec2 p;
    ASSERT_TRUE(markers->WorldToInterface({640, -360, 0}, p));
    EXPECT_NEAR(p.x, 640, 0.5f);
    EXPECT_NEAR(p.y, -360, 0.5f);
}

TEST_F(ShipMarkersTest, OffScreenShipsGetAnEdgeArrowWithTheirDistanceButWarpersDoNot) {
    ship("far", {0, 2000}, "FAR");
    scriptRocketShip* warper = ship("warp", {-3000, 0}, "WARP");
    ship("near", {100, 0}, "NEAR");
    engine.tick(0.02f);  // the ships start, clearing their specials
    warper->m_specialActivated[0] = GunIds::GUN_WARP;
    engine.tick(0.02f);

    ASSERT_EQ(markers->m_shipIndicators.size(), 3u);
    const auto& far = markers->m_shipIndicators[0];
    EXPECT_TRUE(far.object->activeSelf());
    EXPECT_EQ(far.distance->text(), "82 m");  // (2000 - 360) x 0.05 from the top edge
    EXPECT_FALSE(markers->m_shipIndicators[1].object->activeSelf());
    EXPECT_FALSE(markers->m_shipIndicators[2].object->activeSelf());

    // Name labels for every other ship with a record, on screen or not; never the own ship.
    ASSERT_GE(markers->m_shipLabels.size(), 3u);
    int shown = 0;
    for (engine::Label* l : markers->m_shipLabels)
        shown += l->gameObject().activeSelf();
    EXPECT_EQ(shown, 3);

    // Without a ship of its own the slot shows no arrows; labels follow the names switch.
    player->m_rocketShip = nullptr;
    scriptSaveGameManager::sm_showPlayersNames = false;
    engine.tick(0.02f);
    for (const auto& in : markers->m_shipIndicators)
        EXPECT_FALSE(in.object->activeSelf());
    for (engine::Label* l : markers->m_shipLabels)
        EXPECT_FALSE(l->gameObject().activeSelf());
    scriptSaveGameManager::sm_showPlayersNames = true;
}

TEST_F(ShipMarkersTest, KillLabelsStayWhileTheTextDoesAndGoASecondAfter) {
    ship("victim", {3000, 0}, "VICTIM");
    scriptRemotePlayer& record = scriptMatchData::GetPlayerList().back();
    record.m_lastKilledByWithColor = "+1 [00FF00]ME[-]";
    record.m_lastKilledPosition = {200, 0, 0};
    engine.tick(0.02f);
    ASSERT_EQ(markers->m_killLabels.size(), 1u);
    engine::Label* label = markers->m_killLabels[0].label;
    EXPECT_TRUE(label->gameObject().activeSelf());
    EXPECT_EQ(label->text(), record.m_lastKilledByWithColor);

    // Renewed each second while the text stays: still one label, still shown.
    for (int i = 0; i < 150; ++i)
        engine.tick(0.02f);
    EXPECT_EQ(markers->m_killLabels.size(), 1u);
    EXPECT_TRUE(label->gameObject().activeSelf());

    // The pilot is back: the label lasts out its second, then goes.
    record.m_lastKilledByWithColor.clear();
    for (int i = 0; i < 60; ++i)
        engine.tick(0.02f);
    EXPECT_FALSE(label->gameObject().activeSelf());
}

}  // namespace
