#pragma once
// The moving state of a ship on the devices that do not fly it. The owning device writes the
// ship's pose, velocities and effect flags at the network's send rate; every other device keeps
// the last 20 records and shows the ship 0.1 s in the past, between two records, so it moves
// smoothly whatever the packets' jitter. When the newest record is older than that, the ship
// goes on along its last velocity for up to 0.5 s and then holds still until the next record; a
// ship whose newest record is at rest is held there however old the record is, since its owner
// sends nothing more while it rests.
#include <array>
#include <functional>

#include "engine/core/math.h"
#include "engine/net/network_view.h"

class scriptRocketShip;

class NetworkBodySync : public engine::NetworkBehaviour {
public:
    struct State {
        double timestamp = 0.0;  // network time at which the owner wrote it
        engine::Vec3 pos;
        engine::Vec3 velocity;
        float rot = 0.0f;              // degrees about the depth axis
        float angularVelocity = 0.0f;  // degrees per second
    };
    static constexpr int BUFFER_SIZE = 20;
    // Records per second of each ship: the lowest rate at which, with the 0.1 s look back, a copy
    // mostly sits between two records; the states of seven other ships cost a client about
    // 1.6 KB/s.
    static constexpr float SEND_RATE = 10.0f;
    static constexpr double MIN_RECORD_GAP = 0.0001;
    // A ship whose record would repeat the last one sent (resting on a base or the ground, or
    // dead) goes quiet once the same record has gone out twice (one lost packet does not leave
    // a copy wrong), with a record every second at the latest so that a copy that joined late or
    // lost the last one still finds it. A tick early, so the gap never passes the second.
    static constexpr int SAME_RECORDS_BEFORE_QUIET = 2;
    static constexpr double KEEP_ALIVE_S = 0.95;

    // Where the copy is put this frame.
    struct Pose {
        enum class Kind { None, Interpolated, Extrapolated };
        Kind kind = Kind::None;
        engine::Vec3 pos;
        float rot = 0.0f;
        engine::Vec3 velocity;
        float angularVelocity = 0.0f;  // extrapolation only
    };

    double m_InterpolationBackTime = 0.1;
    double m_ExtrapolationLimit = 0.5;
    int m_flags = 0;
    std::array<State, BUFFER_SIZE> m_BufferedState{};
    int m_TimestampCount = 0;

    // The ship whose effect flags travel with the state (none: only the body moves).
    scriptRocketShip* m_ship = nullptr;
    // Runs on the owner just before its view's destruction goes out, while the others can
    // still be told about the object (a ship replaced by one of another type vanishes quietly).
    std::function<void(NetworkBodySync&)> m_beforeOwnerDestroy;

    // The record as it travels, 15 bytes: position x and y in sixteenths of a unit (24 bits
    // each, +-524288 units), velocity x and y in sixteenths of a unit per second (16 bits each,
    // +-2048), rotation in 65536ths of a turn, angular velocity in eighths of a degree per second
    // (+-4096), and the effect flags (8 bits). Ships move in the playfield's plane, so depth is
    // not sent. Values past a range are clamped to it.
    static constexpr size_t PACKED_BYTES = 15;
    static void Pack(const State& state, int flags, engine::Bytes& out);
    // False, with nothing changed, for bytes that are not one packed record.
    static bool Unpack(const engine::Bytes& bytes, State& state, int& flags);

    // Stores a received record in front, dropping the oldest when all 20 are in use.
    void PushState(const State& state);
    // The pose for network time `now` from the records (newest first); pure, for tests.
    static Pose Evaluate(const std::array<State, BUFFER_SIZE>& states, int count, double now, double backTime,
                         double extrapolationLimit);
    // Shortest-arc interpolation between two angles in degrees.
    static float LerpAngle(float from, float to, float t);

    // The owner writes nothing (and so sends nothing) while its record would repeat itself.
    void onSerializeNetworkView(engine::StateStream& stream, const engine::RpcInfo& info) override;

protected:
    void update() override;
    void onDestroy() override;

private:
    void writeOwnerState(engine::StateStream& stream, double now);
    void readState(engine::StateStream& stream, double timestamp);
    void applyPose(const Pose& pose);

    // The owner's angular velocity is measured from its rotation between two sending ticks: the
    // pilot turns the ship directly, so the body itself never spins.
    float m_lastRot = 0.0f;
    double m_lastRotTime = -1.0;
    double m_lastSentTime = -1.0;
    int m_sameRecordsSent = 0;  // how often the last record sent went out unchanged
    engine::Bytes m_packed;     // reused, so records allocate nothing
    engine::Bytes m_lastSent;
};
