/*
 * Builds the title card out of world objects drawn by one camera, without any interface: the music
 * object, three coloured polygons and two texts. The start manager comes last because it is handed
 * the error text.
 */
#include "scenes/first_scene.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "presentation/script_bgm_changer.h"
#include "screens/script_application_start_manager.h"

namespace scenes {

void buildFirstScene(engine::Engine& e) {
    e.createObject("BGMChanger").addComponent<scriptBGMChanger>().m_bgm = MusicIds::BGM_MENU;
    engine::GameObject& cameraObject = e.createObject("titleCamera");
    cameraObject.transform().setPosition({0, 0, -100});
    // An orthographic size of 360 shows 720 units of height, and 1280 of width at 16:9. The rock
    // reaches 400 up and down and 700 to the sides, so its outer edges stay out of view.
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographicSize(360);
    camera.setBackgroundColor({0.03f, 0.04f, 0.08f, 1});

    // A cave ceiling and floor, so the card reads as the game it opens.
    const engine::Color rock{0.32f, 0.27f, 0.22f, 1};
    e.createObject("ceiling").addComponent<engine::MeshRenderer>(
        engine::Mesh::makePolygon(
            {{-700, 220}, {-300, 260}, {0, 200}, {250, 280}, {700, 230}, {700, 400}, {-700, 400}}, rock),
        engine::Material{});
    e.createObject("floor").addComponent<engine::MeshRenderer>(
        engine::Mesh::makePolygon(
            {{-700, -400}, {700, -400}, {700, -250}, {300, -200}, {0, -270}, {-350, -210}, {-700, -260}},
            rock),
        engine::Material{});
    // The point at (0, -12) lies above the two rear corners at -25 and cuts a notch into the tail.
    e.createObject("ship").addComponent<engine::MeshRenderer>(
        engine::Mesh::makePolygon({{0, 40}, {22, -25}, {0, -12}, {-22, -25}}, {0.9f, 0.75f, 0.2f, 1}),
        engine::Material{});

    engine::TextStyle style;
    style.size = 72;
    style.bold = true;
    style.align = engine::TextAlign::Center;
    engine::GameObject& title = e.createObject("title");
    title.transform().setPosition({0, 130, 0});
    title.addComponent<engine::TextMesh>("Cavewing", style);

    engine::TextStyle errorStyle;
    errorStyle.size = 30;
    errorStyle.align = engine::TextAlign::Center;
    // The manager gets the whole object and not just its text component, so it can switch the
    // message on and off. Nothing in this function hides it.
    engine::GameObject& error = e.createObject("labelError");
    error.transform().setPosition({0, -110, 0});
    error.addComponent<engine::TextMesh>("Cavewing cannot be played in this region.", errorStyle);

    auto& manager = e.createObject("applicationStartManager").addComponent<scriptApplicationStartManager>();
    manager.m_errorLabel = engine::Ref<engine::GameObject>(&error);
}

}  // namespace scenes
