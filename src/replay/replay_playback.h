#pragma once
// Plays a recorded match back through the match controller: the in-game scene is loaded for
// each recorded level with the controller in playback (no pilot flies, no rules run), the
// recorded level string is started, and every physics step hands the controller that step's
// recorded explosions (which cut the terrain as they did), kills and level ends. The pilots'
// ships are shown at their recorded poses; a camera is free or follows one pilot.
//
// Whoever runs the frames asks TicksThisFrame() how many game steps to run (0 while paused,
// more at higher speeds, many while seeking) and stops early when WantsTick() turns false.
// Seeking forward plays on without drawing; seeking back starts the level again and plays on
// to the step: both land on what playing through shows.
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/script_remote_player.h"
#include "engine/core/component.h"
#include "replay/replay_data.h"

class scriptGameController;
class scriptRocketShip;

namespace engine {
class GameObject;
class Input;
}  // namespace engine

namespace replay {

class ReplayPlayback : public engine::Component {
public:
    // Playing speeds, slowest first.
    static constexpr float SPEEDS[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
    static constexpr int NORMAL_SPEED = 2;
    // Game steps run per drawn frame while seeking (a minute of play at 60 steps a second).
    static constexpr int SEEK_TICKS_PER_FRAME = 3600;
    // A physics step of the recording.
    static constexpr float STEP_S = 0.02f;
    // The tag of the level objects' looks that playback shows.
    static constexpr std::string_view OBJECT_TAG = "ReplayObject";

    struct Position {
        int level = 0;      // index into the match's levels
        uint32_t step = 0;  // physics steps into it
        auto operator<=>(const Position&) const = default;
    };

    explicit ReplayPlayback(Match match);

    // Sets up the match (slots, rules, roster) and loads the first level. False with the
    // reason when the replay holds no level.
    bool Begin(std::string& error);

    // --- the viewer's controls
    void SetPaused(bool paused) { m_paused = paused; }
    bool Paused() const { return m_paused; }
    void Faster();
    void Slower();
    float Speed() const { return SPEEDS[m_speedIndex]; }
    // A headless run goes as fast as it can.
    void SetUnlimitedSpeed(bool on) { m_unlimited = on; }
    // Seeks to a place of the recording (clamped to it); by seconds from where it is now.
    void SeekTo(Position target);
    void SeekBy(float seconds);
    bool Seeking() const { return m_seekTarget.has_value(); }
    // The pilot of roster index k that the camera follows, or the free camera (-1): the first
    // pilot, the next ones, the free camera, the first pilot again.
    void CycleView();
    int ViewedPilot() const { return m_viewedPilot; }
    // Keys of the viewer: Space pause, +/- speed, Left/Right 10 s, PageUp/PageDown 60 s,
    // Home start, Tab the next view, arrows with Shift move the free camera, Z/X zoom.
    void HandleKeys(const engine::Input& input, float frameSeconds);

    // --- for the frame loop
    int TicksThisFrame();
    bool WantsTick() const;

    // Where the playback is, and whether it has run out (the results are on their way).
    Position Where() const { return {m_levelIndex, m_step}; }
    bool Finished() const { return m_finished; }
    const Match& match() const { return m_match; }
    // The step in the whole recording (levels one after another), and its length.
    uint64_t GlobalStep() const;
    uint64_t TotalSteps() const;
    // "REPLAY 1:23 / 5:00  x2  PAUSED  ANN" for the viewer's caption.
    std::string Caption() const;
    // The pose shown for a pilot now: none when its ship is not flying.
    std::optional<ShipPose> PoseAt(uint8_t pilot) const;

protected:
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    const Level& level() const { return m_match.levels[static_cast<size_t>(m_levelIndex)]; }
    void setUpMatchData();
    // Level `index` from its first step: cursors at the start, nothing shown yet.
    void enterLevel(int index);
    void loadLevelScene(int index);
    void startLevel(scriptGameController& controller);
    void applyEvents(scriptGameController& controller);
    void applyEvent(scriptGameController& controller, const Event& e);
    void showPoses();
    void moveCamera(float dt);
    void showCaption();
    void runOut(scriptGameController& controller);

    Match m_match;
    int m_levelIndex = 0;
    uint32_t m_step = 0;
    size_t m_nextEvent = 0;
    size_t m_frameCursor = 0;
    bool m_levelStarted = false;
    bool m_sceneRequested = false;
    bool m_finished = false;
    bool m_paused = false;
    bool m_unlimited = false;
    bool m_stopTicks = false;  // a seek arrived: no more game steps this frame
    int m_speedIndex = NORMAL_SPEED;
    float m_tickCredit = 0.0f;
    int m_viewedPilot = 0;  // the first pilot's view to begin with: where the action is
    std::optional<Position> m_seekTarget;
    struct CaptionKey {
        uint64_t second = 0;
        int speed = 0;
        bool paused = false, seeking = false;
        int view = 0;
        bool operator==(const CaptionKey&) const = default;
    };
    CaptionKey m_captionKey;
    // The roster and the repair count as each level began, for seeking back into it.
    std::vector<std::list<scriptRemotePlayer>> m_rosterAtLevel;
    std::vector<int> m_repairsAtLevel;
    // One ship per pilot of the level's roster (null while it is not flying).
    std::vector<scriptRocketShip*> m_ships;
    // The shots of the frame shown: looks only, reused from frame to frame.
    struct ShotMarker {
        engine::GameObject* object = nullptr;
        int look = 0;
    };
    std::vector<ShotMarker> m_shots;
    void showShots();
    // The level objects as recorded (looks only), by their number; how many frames' changes
    // they show.
    std::vector<engine::GameObject*> m_objects;
    size_t m_objectFrames = 0;
    void showObjects();
};

}  // namespace replay
