// The viewer's side of playback: its keys, the camera, and the caption.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/script_game_controller.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "replay/replay_playback.h"
#include "ships/script_rocket_ship.h"

namespace replay {

namespace {

// At an orthographic size of 720 the free camera covers 1200 units a second; HandleKeys scales
// this with the zoom.
constexpr float kFreeCameraSpeed = 1200.0f;  // units per second at the level's zoom
constexpr float kZoomPerSecond = 1.6f;
constexpr float kZoomMin = 150.0f;
constexpr float kZoomMax = 6000.0f;
constexpr std::string_view kCaptionName = "ReplayCaption";
constexpr int kCaptionDrawOrder = 30000;

// Turns physics steps into minutes and seconds at 50 steps a second, the inverse of STEP_S. A
// started second is cut off: 4199 steps give 83 s, shown as "1:23". Minutes run on past 59, as
// there is no hours field.
std::string clockText(uint64_t steps) {
    const uint64_t s = steps / 50;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                  static_cast<unsigned long long>(s % 60));
    return text;
}

}  // namespace

// Follows the viewed pilot's ship. The -1 of the free camera, an index past m_ships and a null
// ship all skip the move, so the camera stays where it was while the followed pilot is not flying.
void ReplayPlayback::moveCamera(float dt) {
    scriptGameController* c = scriptGameController::sm_this;
    if (!c || !m_levelStarted || c->m_players.empty() || !c->m_players.front())
        return;
    scriptPlayer& player = *c->m_players.front();
    if (!player.m_camera)
        return;
    if (m_viewedPilot >= 0 && static_cast<size_t>(m_viewedPilot) < m_ships.size() &&
        m_ships[static_cast<size_t>(m_viewedPilot)])
        scriptGameController::ROVOD_MoveCameraTowardsPoint(
            m_ships[static_cast<size_t>(m_viewedPilot)]->transform().position(), player.m_camera->transform(),
            dt);
    // Needed in the free view too, where HandleKeys has moved the camera object by itself.
    c->ROVOD_UpdateBackgroundCamera(player);
}

void ReplayPlayback::showCaption() {
    scriptGameController* c = scriptGameController::sm_this;
    if (!c || !m_levelStarted || c->m_players.empty() || !c->m_players.front() ||
        !c->m_players.front()->m_camera)
        return;
    const engine::GameObject& cameraObject = *c->m_players.front()->m_camera;
    const engine::Camera* camera = cameraObject.getComponent<engine::Camera>();
    if (!camera)
        return;
    // One per scene: the level's scene takes it with it when it goes.
    engine::GameObject* caption = engine().find(kCaptionName);
    if (!caption) {
        engine::TextStyle style;
        style.size = 22;
        style.bold = true;
        style.align = engine::TextAlign::Left;
        style.color = {1.0f, 0.9f, 0.4f, 1.0f};
        caption = &engine().createObject(std::string(kCaptionName));
        caption->addComponent<engine::TextMesh>(std::string(), style);
    }
    engine::TextMesh* text = caption->getComponent<engine::TextMesh>();
    if (!text)
        return;
    // Built again only when something on it changed (each second of play at most).
    const CaptionKey key{GlobalStep() / 50, m_speedIndex, m_paused, Seeking(), m_viewedPilot};
    // The test for empty text matters after a scene change: the new caption object starts blank
    // while m_captionKey still holds the old key, so an equal key alone would leave it blank.
    if (!(key == m_captionKey) || text->text().empty()) {
        m_captionKey = key;
        text->setText(Caption());
    }
    // Over the terrain and everything else in the playfield.
    if (engine::MeshRenderer* r = caption->getComponent<engine::MeshRenderer>())
        r->material().drawOrder = kCaptionDrawOrder;
    // A fixed size on screen whatever the zoom: 720 text pixels span the view's height.
    const float size = camera->orthographicSize();
    // The height is raised to at least 1 so that a camera without a screen size does not divide by
    // zero.
    const float aspect =
        static_cast<float>(camera->screenWidth()) / static_cast<float>(std::max(1, camera->screenHeight()));
    // The orthographic size is half the view's height, so 720 pixels over 2 * size units make size
    // / 360 units a pixel: 2 units at a size of 720.
    text->setUnitsPerPixel(size / 360.0f);
    // The offsets below grow with the zoom as the text does. With a size of 360 and a 16:9 screen
    // the caption starts 622 units left of the camera (640 less a margin of 18) and 331.2 units
    // below it.
    const engine::Vec3 at = cameraObject.transform().position();
    // Bottom left: the top holds the pilot's meters, the bottom centre the level's clock.
    caption->transform().setPosition({at.x - size * aspect + size * 0.05f, at.y - size * 0.92f, 0.0f});
}

// With three pilots the view goes 0, 1, 2, -1 and 0 again. It counts the roster and not the flying
// ships, so a pilot without a ship can be chosen. With no levels the result is -1.
void ReplayPlayback::CycleView() {
    const int pilots = m_match.levels.empty() ? 0 : static_cast<int>(level().roster.size());
    m_viewedPilot = m_viewedPilot + 1 >= pilots ? -1 : m_viewedPilot + 1;
}

// A view index outside the current level's roster reads as the free camera, which keeps the lookup
// of the name in range. While seeking, the paused state is not shown.
std::string ReplayPlayback::Caption() const {
    char speed[16];
    // Speeds below 1 need their decimals: 0.25 prints as "x0.25", where "%.0f" would round it to
    // "x0". Whole speeds print as "x2".
    std::snprintf(speed, sizeof speed, Speed() < 1.0f ? "x%.2g" : "x%.0f", static_cast<double>(Speed()));
    std::string text = "REPLAY " + clockText(GlobalStep()) + " / " + clockText(TotalSteps()) + "  " + speed;
    if (Seeking())
        text += "  SEEKING";
    else if (m_paused)
        text += "  PAUSED";
    if (m_viewedPilot >= 0 && !m_match.levels.empty() &&
        static_cast<size_t>(m_viewedPilot) < level().roster.size())
        text += "  " + level().roster[static_cast<size_t>(m_viewedPilot)].name;
    else
        text += "  FREE CAMERA";
    return text;
}

// Playback keys are handled first because they need no camera; zoom and movement come after the
// camera checks. Movement is on W, A, S and D. Both scale with frameSeconds, so a held key acts at
// the same rate whatever the frame rate.
void ReplayPlayback::HandleKeys(const engine::Input& input, float frameSeconds) {
    using engine::KeyCode;
    if (input.getKeyDown(KeyCode::Space) || input.getKeyDown(KeyCode::P))
        m_paused = !m_paused;
    if (input.getKeyDown(KeyCode::Equals) || input.getKeyDown(KeyCode::KeypadPlus))
        Faster();
    if (input.getKeyDown(KeyCode::Minus) || input.getKeyDown(KeyCode::KeypadMinus))
        Slower();
    if (input.getKeyDown(KeyCode::Tab))
        CycleView();
    if (input.getKeyDown(KeyCode::RightArrow))
        SeekBy(10.0f);
    if (input.getKeyDown(KeyCode::LeftArrow))
        SeekBy(-10.0f);
    if (input.getKeyDown(KeyCode::PageDown))
        SeekBy(60.0f);
    if (input.getKeyDown(KeyCode::PageUp))
        SeekBy(-60.0f);
    if (input.getKeyDown(KeyCode::Home))
        SeekTo({});
    scriptGameController* c = scriptGameController::sm_this;
    // Escape goes to the results at once, paused or not (a paused replay runs no game steps, so
    // the match's own leave key would not see it).
    if (input.getKeyDown(KeyCode::Escape) && c && m_levelStarted && !m_finished) {
        // Set before the call so that another Escape does not leave the match a second time.
        // Dropping the seek target ends a seek that was still running.
        m_finished = true;
        m_seekTarget.reset();
        c->ROVOD_HardExitPressed(false);
        return;
    }
    if (!c || c->m_players.empty() || !c->m_players.front() || !c->m_players.front()->m_camera)
        return;
    engine::GameObject& cameraObject = *c->m_players.front()->m_camera;
    engine::Camera* camera = cameraObject.getComponent<engine::Camera>();
    if (!camera)
        return;
    float size = camera->orthographicSize();
    // The zoom is exponential in time, so two half frames zoom as much as one whole frame. Holding
    // Z for a second takes a size of 720 to 450.
    if (input.getKey(KeyCode::Z))
        size /= std::pow(kZoomPerSecond, frameSeconds);
    if (input.getKey(KeyCode::X))
        size *= std::pow(kZoomPerSecond, frameSeconds);
    // Applied with no zoom key held as well, so a size outside 150 to 6000 that was set elsewhere
    // is brought into the range here.
    camera->setOrthographicSize(std::clamp(size, kZoomMin, kZoomMax));
    engine::Vec3 move;
    if (input.getKey(KeyCode::A))
        move.x -= 1.0f;
    if (input.getKey(KeyCode::D))
        move.x += 1.0f;
    if (input.getKey(KeyCode::S))
        move.y -= 1.0f;
    if (input.getKey(KeyCode::W))
        move.y += 1.0f;
    // Opposite keys cancel to zero and leave the followed pilot alone. Two keys on different axes
    // each move at full speed, so a diagonal is faster than a straight line.
    if (move.x != 0.0f || move.y != 0.0f) {
        m_viewedPilot = -1;  // flying the camera frees it
        // Scaling by the size keeps the speed on screen the same at any zoom: a size of 360 gives
        // 600 units a second.
        const float scale = kFreeCameraSpeed * frameSeconds * size / 720.0f;
        cameraObject.transform().setPosition(cameraObject.transform().position() +
                                             engine::Vec3{move.x * scale, move.y * scale, 0.0f});
    }
}

}  // namespace replay
