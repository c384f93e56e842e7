#pragma once
// Records the match this device plays, as the match controller reports it: the level strings
// and rosters, every explosion, kill, land snapshot and level end at its physics step, and the
// ships and shots every FRAME_STEPS steps. When the last level is left (or the run stops) the
// match is handed to `m_onFinished`, which saves it.
#include <functional>
#include <optional>
#include <vector>

#include "core/match_recorder.h"
#include "engine/core/object_ref.h"
#include "replay/replay_data.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace replay {

class ReplayRecorder : public MatchRecorder {
public:
    // Poses this often: 1/0.06 s, above the ships' own network rate of 10 a second.
    static constexpr uint32_t FRAME_STEPS = 3;

    explicit ReplayRecorder(uint64_t seed) : m_seed(seed) {}

    std::function<void(const Match&)> m_onFinished;
    // Keeps a finished match for good: the path written, or empty with the reason.
    std::function<std::string(const Match&, std::string& error)> m_onKeep;

    void LevelStarted(engine::Engine& e, int slot, int levelId, const std::string& levelString) override;
    void Explosion(const std::string& senderID, int localOwnerIndex, float x, float y, float radius,
                   bool destroyLand, int bulletType) override;
    void Kill(const std::string& killed, int killedLocalIndex, const std::string& killer,
              int killerLocalIndex) override;
    void TerrainTaken(std::span<const uint8_t> snapshot, int cuts, bool repair) override;
    void LevelEnded(bool goToNextLevel) override;
    void LevelLeft(bool goToNextLevel) override;
    void Stepped(engine::Engine& e) override;
    void MatchStopped() override { Stop(); }
    bool CanKeepLastMatch() const override { return m_match && m_finished && m_onKeep && !m_kept; }
    bool KeepLastMatch(std::string& savedAs) override;

    // The match being recorded, or the last one finished; none before the first level.
    const Match* match() const { return m_match ? &*m_match : nullptr; }
    bool recording() const { return m_match && !m_finished; }
    // A run that stops inside a match hands over what was recorded so far (not ended).
    void Stop();

private:
    Level* level();
    Event& add(EventKind kind);
    uint8_t pilotIndex(const std::string& iD, int localIndex);
    void finish();
    void recordObjects(engine::Engine& e, Frame& f);

    uint64_t m_seed = 0;
    std::optional<Match> m_match;
    bool m_finished = false;
    bool m_kept = false;
    bool m_inLevel = false;
    uint32_t m_step = 0;
    std::vector<engine::GameObject*> m_scratch;
    // The level's objects by their number in the recording, with the pose last recorded.
    struct KnownObject {
        engine::Ref<engine::GameObject> object;
        ObjectChange last;
        bool present = false;
        bool seen = false;  // in this frame
    };
    std::vector<KnownObject> m_objects;
};

}  // namespace replay
