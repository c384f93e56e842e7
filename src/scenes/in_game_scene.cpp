/*
 * Assembles the match and the loading screen as trees of engine objects. One builder serves both
 * the real match and the test play, which differ only in a flag handed to the controller. It makes
 * four player slots whatever the number of local players, each with a pilot, cameras, light,
 * interface and input, and switches off the views of the slots that have no local player. The
 * order matters at the end: lights are linked across slots once all four exist, and then come the
 * controller and the input initializer, which take the finished lists.
 */
#include "scenes/in_game_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/script_camera_light_manager.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/network_view.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_types.h"
#include "players/hud_layout.h"
#include "players/script_hud_manager.h"
#include "players/script_player_control_buttons.h"
#include "players/script_player_input.h"
#include "players/script_player_input_initializer.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"
#include "players/script_ship_markers.h"
#include "presentation/background_setup.h"
#include "presentation/display_setup.h"
#include "presentation/script_background_manager.h"
#include "screens/play_type_selection_state.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/script_rocket_ship.h"
#include "world/script_level_item_templates.h"
#include "world/terrain_setup.h"

namespace scenes {

namespace {

constexpr int kPlayerSlots = 4;

// Escape leaves the match for the results (a test play for the editor), as a pilot's exit
// button does.
class MatchLeaveKey : public engine::Component {
protected:
    // Input service and controller are both looked up and tested on every update, so the key does
    // nothing while either is absent.
    void update() override {
        const engine::Input* input = engine().service<engine::Input>();
        if (input && input->getKeyDown(engine::KeyCode::Escape))
            if (scriptGameController* controller = scriptGameController::sm_this)
                controller->ROVOD_HardExitPressed(true);
    }
};

// A human pilot flies the ship and guns their profile last chose.
void takeProfileChoices(scriptPlayer& player, int localIndex) {
    // A player without a valid profile keeps the guns and ship that scriptPlayer starts with,
    // since nothing has been written yet at this point.
    const int profile = PlayTypeSelectionState::GetProfileIndexForLocalPlayer(localIndex);
    if (!scriptPlayerProfiles::IsProfile(profile))
        return;
    scriptPlayerProfiles::EnsureInitialised();
    // The cast relies on the profile check above: a negative number would become a huge index.
    const size_t p = static_cast<size_t>(profile);
    player.m_gun1 = scriptPlayerProfiles::sm_currentGun1[p];
    player.m_gun2 = scriptPlayerProfiles::sm_currentGun2[p];
    player.m_rocketShipType = scriptPlayerProfiles::sm_currentRocketShipType[p];
}

// Each pilot's interface sits far from the playfield and from the others', so that each
// interface camera sees only its own.
constexpr float kInterfaceSpacing = 100000.0f;

// The level captions every player's interface holds, found by name by its player slot.
void addCaptions(engine::Engine& e, engine::GameObject& uiRoot) {
    // An empty text still makes a label, so the name can be found and the words filled in later. y
    // is measured from the interface root.
    struct Caption {
        const char* name;
        const char* text;
        float y;
        float size;
    };
    // The five big captions share y 60, so two of them shown together would overlap.
    static constexpr Caption kCaptions[] = {
        {"SpriteRound1", "ROUND 1", 60, 64},       {"SpriteRound2", "ROUND 2", 60, 64},
        {"SpriteRound3", "ROUND 3", 60, 64},       {"SpriteRoundOver", "ROUND OVER", 60, 64},
        {"SpriteMatchOver", "MATCH OVER", 60, 64}, {"LabelLevelAofB", "", -10, 28},
        {"LabelMatchTimeLeft", "", -330, 24},      {"LabelMatchRules", "", -300, 24},
    };
    for (const Caption& c : kCaptions) {
        engine::GameObject& o = e.createObject(c.name, &uiRoot);
        o.transform().setLocalPosition({0, c.y, 0});
        auto& label = o.addComponent<engine::Label>(c.text, c.size);
        label.setAlignment(engine::TextAlign::Center);
    }
}

// The light that follows a pilot's camera (the match moves it): it brightens the terrain
// around the pilot's ship over the world's dimmer ambient light, and fades out about as far
// as the top of the view.
engine::GameObject& addPilotLight(engine::Engine& e, engine::GameObject& slot, bool onScreen) {
    engine::GameObject& o = e.createObject("Light", &slot);
    o.transform().setPosition({0, 0, -300});
    auto& light = o.addComponent<engine::Light>();
    light.setColor({1.0f, 0.95f, 0.85f, 1.0f});
    // With 1600 as half the height of the pilot's view, its top edge at z 0 is about sqrt(1600 *
    // 1600 + 300 * 300) = 1628 units from the light, just inside this range. Change the range, the
    // light's z and the camera size together.
    light.setRange(1800);
    light.setIntensity(0.75f);
    o.setActive(onScreen);
    return o;
}

void buildMatchScene(engine::Engine& e, bool testMode) {
    // The object and its network view come first, but the controller component is added only near
    // the end, when the players it needs exist.
    engine::GameObject& controllerObject = e.createObject("GameController");
    // The id is a constant of the controller class, so each machine that builds this scene gives
    // the view the same one.
    controllerObject.addComponent<engine::NetworkView>().setViewId(scriptGameController::VIEW_ID);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(e, true);
    createPolygonManager(e, scriptSaveGameManager::GetMaterialQualityLevel(),
                         scriptSaveGameManager::GetAddRubbleMultiplier());

    // Keeps the count within 1 to 4: a count of 0 still gives one view, and 6 would give four.
    const int locals = std::clamp(PlayTypeSelectionState::sm_localPlayerCount, 1, kPlayerSlots);
    // Made once and passed to each slot, so the four backdrops share one set of templates.
    const std::shared_ptr<BackgroundTemplates> backgrounds = BackgroundTemplates::Make();
    // The lists of players and inputs are filled in slot order, so index 0 belongs to "Player1"
    // and index 3 to "Player4".
    std::vector<scriptPlayer*> players;
    std::vector<scriptPlayerInput*> inputs;
    std::vector<scriptCameraLightManager*> viewLightManagers;
    std::vector<engine::GameObject*> displayCameras;
    for (int k = 0; k < kPlayerSlots; ++k) {
        engine::GameObject& slot = e.createObject("Player" + std::to_string(k + 1));
        auto& player = slot.addComponent<scriptPlayer>();
        // With two local players, slots 0 and 1 are on screen. Slots 2 and 3 get the same objects,
        // but with camera, light and interface inactive and without a profile's choices.
        const bool onScreen = k < locals;
        if (onScreen)
            takeProfileChoices(player, k);
        // The controller turns and re-fits the views at start (tablet mode, rotated levels).
        const engine::ViewportRect viewport = scriptGameController::ROVOD_GetViewPort(k, locals, false);

        engine::GameObject& cameraObject = e.createObject("Camera", &slot);
        cameraObject.transform().setPosition({0, 0, -1100});
        auto& camera = cameraObject.addComponent<engine::Camera>();
        camera.setOrthographicSize(1600);
        camera.setViewport(viewport);
        // The interface layer is left out here because each slot has an interface camera of its
        // own.
        camera.setCullingMask(~engine::kUILayerMask);
        camera.setBackgroundColor({0.02f, 0.03f, 0.06f, 1});
        LetBackgroundShowThrough(camera);
        auto& viewLights = cameraObject.addComponent<scriptCameraLightManager>();
        if (k == 0)  // effects fade with their distance from the first pilot's view
            cameraObject.addComponent<engine::AudioListener>();
        // Since there is at least one local player, the first camera, which carries the listener,
        // stays active.
        cameraObject.setActive(onScreen);
        player.m_camera = &cameraObject;
        // The backdrop gets the same viewport as the playfield camera, so that both cover the same
        // part of the display.
        const BackgroundSet backdrop = AddBackgroundSet(e, slot, k, viewport, onScreen, backgrounds);
        backdrop.manager->m_litCamera = &cameraObject;
        player.m_backgroundCamera = backdrop.camera;
        player.m_light = &addPilotLight(e, slot, onScreen);
        viewLights.m_player = &player;
        // The loop after the slots compares against this light: each of the four views then
        // ignores the lights of the other three pilots.
        viewLights.m_showLight = player.m_light;
        viewLightManagers.push_back(&viewLights);

        engine::Interface ui = engine::makeInterface(e, "UIRoot");
        ui.rootObject->setParent(&slot, false);
        // Counting from k + 1 keeps even the first interface off the playfield: slot 0 sits at x
        // 100000, slot 3 at 400000. The position is set after reparenting so that it is the final
        // one.
        ui.rootObject->transform().setPosition({kInterfaceSpacing * float(k + 1), 0, 0});
        if (engine::Camera* uiCamera = ui.camera->camera())
            uiCamera->setViewport(viewport);
        addCaptions(e, *ui.rootObject);
        hud::BuildHUDLayout(*ui.rootObject);
        ui.rootObject->setActive(onScreen);
        player.m_uiRoot = ui.rootObject;
        // Three cameras per slot, off-screen slots included, which makes twelve in all for the
        // display helpers.
        displayCameras.insert(displayCameras.end(),
                              {&cameraObject, player.m_backgroundCamera, &ui.camera->gameObject()});
        players.push_back(&player);

        auto& input = slot.addComponent<scriptPlayerInput>();
        scriptPlayerInputInitializer::SetSlotControls(input, k);
        auto& controls = slot.addComponent<scriptPlayerControlButtons>();
        controls.m_player = &player;
        controls.m_input = &input;
        // The HUD manager and the markers sit on the slot itself, which stays active here even
        // where its interface is switched off.
        slot.addComponent<scriptHUDManager>().m_player = &player;
        slot.addComponent<scriptShipMarkers>().m_player = &player;
        inputs.push_back(&input);
    }
    // Each view lights only with its own pilot's light.
    for (scriptCameraLightManager* view : viewLightManagers)
        for (const scriptPlayer* other : players)
            if (other->m_light != view->m_showLight.get())
                view->m_ignoreLights.emplace_back(other->m_light);
    AddDisplayHelpers(e, displayCameras);

    auto& controller = controllerObject.addComponent<scriptGameController>();
    // The players go in by slot order, so an index into m_players is the same number that picked
    // the viewport and the controls.
    controller.m_players = players;
    controller.m_levelItemTemplates = &templates;
    controller.m_testMode = testMode;

    // After the controller, which marks each slot human or AI as it wakes.
    auto& initializer = e.createObject("PlayerInputInitializer").addComponent<scriptPlayerInputInitializer>();
    // These four fields tie the code to kPlayerSlots being 4: with fewer slots inputs[3] would
    // read past the end, and with more the extra inputs would go unassigned.
    initializer.m_playerInput1 = inputs[0];
    initializer.m_playerInput2 = inputs[1];
    initializer.m_playerInput3 = inputs[2];
    initializer.m_playerInput4 = inputs[3];
    // Escape leaves a test play for the editor too.
    e.createObject("MatchLeaveKey").addComponent<MatchLeaveKey>();
}

}  // namespace

void buildInGameScene(engine::Engine& e) {
    buildMatchScene(e, false);
}
void buildTestLevelScene(engine::Engine& e) {
    buildMatchScene(e, true);
}

// The words are a text mesh centred on the world origin, seen by a plain camera 100 units in front
// of it, so this scene needs no interface root.
void buildLoadingScreenScene(engine::Engine& e) {
    engine::GameObject& cameraObject = e.createObject("LoadingCamera");
    cameraObject.transform().setPosition({0, 0, -100});
    cameraObject.addComponent<engine::Camera>().setOrthographicSize(360);
    engine::TextStyle style;
    style.size = 40;
    style.align = engine::TextAlign::Center;
    e.createObject("LoadingText").addComponent<engine::TextMesh>("LOADING...", style);
    e.createObject("LoadingScreenManager").addComponent<scriptLoadingScreenManager>();
}

}  // namespace scenes
