#pragma once
// What the match controller tells whoever records the match, as it happens on this device:
// the level as it starts, every explosion in the order it was applied (the terrain cuts among
// them), kills, land pieces taken from the host, the level's end, and each physics step. The
// recorder is an engine service; without one nothing is recorded.
#include <cstdint>
#include <span>
#include <string>

namespace engine {
class Engine;
}

class MatchRecorder {
public:
    virtual ~MatchRecorder() = default;
    // The level of the match's slot `slot` starts with this level string.
    virtual void LevelStarted(engine::Engine& e, int slot, int levelId, const std::string& levelString) = 0;
    virtual void Explosion(const std::string& senderID, int localOwnerIndex, float x, float y, float radius,
                           bool destroyLand, int bulletType) = 0;
    virtual void Kill(const std::string& killed, int killedLocalIndex, const std::string& killer,
                      int killerLocalIndex) = 0;
    // This device's land was replaced by the host's (cuts: the host's count; repair: it had drifted).
    virtual void TerrainTaken(std::span<const uint8_t> snapshot, int cuts, bool repair) = 0;
    // The rules ended the level (its end caption starts) / the level is being left.
    virtual void LevelEnded(bool goToNextLevel) = 0;
    virtual void LevelLeft(bool goToNextLevel) = 0;
    // After each physics step of a running level.
    virtual void Stepped(engine::Engine& e) = 0;
    // The match was left before its end (the player quit, or the host went away).
    virtual void MatchStopped() {}

    // For the results screen: whether the match just played can be kept, and keeping it (false
    // with the reason when it could not be written).
    virtual bool CanKeepLastMatch() const { return false; }
    virtual bool KeepLastMatch(std::string& savedAs) {
        savedAs = "nothing was recorded";
        return false;
    }
};
