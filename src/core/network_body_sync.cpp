/*
 * Carries a ship's movement from the device that owns it to the copies on other devices. On the
 * owner, onSerializeNetworkView samples the transform and body, packs them and writes the bytes
 * unless they only repeat the last record. On a copy the same callback unpacks the bytes and
 * PushState puts them in front of the buffer. Each frame update asks Evaluate for a pose at a
 * slightly past time, and applyPose moves the object there. The owner stores no records, so its
 * m_TimestampCount stays 0 and update leaves its ship alone.
 */
#include "core/network_body_sync.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/net/network.h"
#include "engine/physics_scene/rigid_body.h"
#include "ships/script_rocket_ship.h"

namespace {

// A copy keeps its thrust flame between two records: a little longer than one send interval.
constexpr float kFlagHoldMarginS = 0.05f;

// fmod leaves a value between -360 and 360, so one correction is enough: 350 becomes -10 and -190
// becomes 170. Both 180 and -180 are left as they are.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d < -180.0f)
        d += 360.0f;
    return d;
}

}  // namespace

namespace {

// Scales in double, rounds to the nearest step and clamps, so an infinite or far-off value ends at
// the limit instead of overflowing the cast.
int64_t quantize(float value, float scale, int64_t limit) {
    const double q = std::round(static_cast<double>(value) * scale);
    // Only NaN differs from itself. clamp would let it through and casting it to an integer is
    // undefined, so it is sent as 0.
    if (!(q == q))
        return 0;
    return static_cast<int64_t>(std::clamp(q, static_cast<double>(-limit), static_cast<double>(limit)));
}

// Writes the lowest byte first and moves `at` on; `out` must already be large enough. The unsigned
// conversion keeps the two's complement bits, so -2 in two bytes goes out as FE FF.
void putSigned(engine::Bytes& out, size_t& at, int64_t v, int bytes) {
    const auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < bytes; ++i)
        out[at++] = static_cast<uint8_t>(u >> (8 * i));
}

int64_t getSigned(const engine::Bytes& in, size_t& at, int bytes) {
    uint64_t u = 0;
    for (int i = 0; i < bytes; ++i)
        u |= static_cast<uint64_t>(in[at++]) << (8 * i);
    // Moves the value's top bit to bit 63 so that the shift back copies it downwards. Three bytes
    // give a shift of 40, and FF FF FF comes back as -1 rather than 16777215.
    const int shift = 64 - 8 * bytes;
    return static_cast<int64_t>(u << shift) >> shift;  // sign-extend
}

constexpr float kPositionScale = 16.0f;
constexpr int64_t kPositionLimit = (1 << 23) - 1;
constexpr float kVelocityScale = 16.0f;
constexpr int64_t kShortLimit = (1 << 15) - 1;
// About 182 steps per degree: 90 degrees becomes 16384.
constexpr float kRotationScale = 65536.0f / 360.0f;
constexpr float kAngularScale = 8.0f;

}  // namespace

// The order and widths of the fields (3+3+2+2+2+2+1 = 15 bytes) must stay the same as in Unpack,
// since nothing in the bytes says which field is which.
void NetworkBodySync::Pack(const State& state, int flags, engine::Bytes& out) {
    out.resize(PACKED_BYTES);
    size_t at = 0;
    putSigned(out, at, quantize(state.pos.x, kPositionScale, kPositionLimit), 3);
    putSigned(out, at, quantize(state.pos.y, kPositionScale, kPositionLimit), 3);
    putSigned(out, at, quantize(state.velocity.x, kVelocityScale, kShortLimit), 2);
    putSigned(out, at, quantize(state.velocity.y, kVelocityScale, kShortLimit), 2);
    // The angle is brought into 0 to 360 before scaling, so -90 is sent as 270, which is 49152.
    float turn = std::fmod(state.rot, 360.0f);
    if (turn < 0.0f)
        turn += 360.0f;
    // An angle just under a full turn, such as 359.999, rounds up to 65536; the mask turns that
    // into 0, which is the same direction.
    putSigned(out, at, quantize(turn, kRotationScale, 65536) & 0xFFFF, 2);
    putSigned(out, at, quantize(state.angularVelocity, kAngularScale, kShortLimit), 2);
    out[at] = static_cast<uint8_t>(flags & 0xFF);
}

bool NetworkBodySync::Unpack(const engine::Bytes& in, State& state, int& flags) {
    // This must come before the reads, as getSigned does not check the length itself.
    if (in.size() != PACKED_BYTES)
        return false;
    size_t at = 0;
    State s;
    s.pos.x = static_cast<float>(getSigned(in, at, 3)) / kPositionScale;
    s.pos.y = static_cast<float>(getSigned(in, at, 3)) / kPositionScale;
    s.velocity.x = static_cast<float>(getSigned(in, at, 2)) / kVelocityScale;
    s.velocity.y = static_cast<float>(getSigned(in, at, 2)) / kVelocityScale;
    // getSigned returns angles from half a turn up as negative numbers. The mask undoes that:
    // 49152 is read as -16384, masked back to 49152 and becomes 270 degrees.
    s.rot = static_cast<float>(getSigned(in, at, 2) & 0xFFFF) / kRotationScale;
    s.angularVelocity = static_cast<float>(getSigned(in, at, 2)) / kAngularScale;
    flags = in[at];
    // The time is not among the packed bytes, so the caller's value is kept; readState then sets
    // it from the call's info.
    s.timestamp = state.timestamp;
    state = s;
    return true;
}

// From 350 to 10 at t = 0.5 the wrapped difference is 20, giving 360 and not 180. The result is
// not wrapped back into one turn.
float NetworkBodySync::LerpAngle(float from, float to, float t) {
    return from + wrapDegrees(to - from) * t;
}

// Works from the oldest slot down, so that each record is moved before its slot is overwritten.
// Index 0 is then the latest arrival, the order Evaluate expects.
void NetworkBodySync::PushState(const State& state) {
    // Shift in place: the buffer is a fixed array, no allocation per record.
    for (int i = BUFFER_SIZE - 1; i > 0; --i)
        m_BufferedState[static_cast<size_t>(i)] = m_BufferedState[static_cast<size_t>(i - 1)];
    m_BufferedState[0] = state;
    m_TimestampCount = std::min(m_TimestampCount + 1, BUFFER_SIZE);
}

NetworkBodySync::Pose NetworkBodySync::Evaluate(const std::array<State, BUFFER_SIZE>& states, int count,
                                                double now, double backTime, double extrapolationLimit) {
    Pose pose;
    count = std::clamp(count, 0, BUFFER_SIZE);
    if (count == 0)
        return pose;
    // The moment to show: at network time 10.0 with a look back of 0.1 this is 9.9.
    const double t = now - backTime;
    if (states[0].timestamp > t) {
        int i = 0;
        while (i < count && states[static_cast<size_t>(i)].timestamp > t)
            ++i;
        if (i == count)
            i = count - 1;  // every record is newer: hold the oldest
        const State& lhs = states[static_cast<size_t>(i)];
        // The next newer record. The index is 0 only when there is a single record; both ends are
        // then the same one, the span is 0 and that record is shown as it is.
        const State& rhs = states[static_cast<size_t>(std::max(i - 1, 0))];
        const double span = rhs.timestamp - lhs.timestamp;
        // With records at 9.85 and 9.95 and t = 9.9 the fraction is 0.5. Nearly equal times would
        // divide by almost nothing, so they give 0. When every record is newer than t the fraction
        // is negative, and the clamp below holds the oldest pose.
        double fraction = span > MIN_RECORD_GAP ? (t - lhs.timestamp) / span : 0.0;
        const float f = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
        pose.kind = Pose::Kind::Interpolated;
        pose.pos = lhs.pos + (rhs.pos - lhs.pos) * f;
        pose.rot = LerpAngle(lhs.rot, rhs.rot, f);
        pose.velocity = lhs.velocity + (rhs.velocity - lhs.velocity) * f;
        return pose;
    }
    const State& newest = states[0];
    const double d = t - newest.timestamp;
    // Comparing with exact zero works because received speeds are quantized: anything that rounds
    // to step 0 is unpacked as exactly 0.
    const bool atRest = newest.velocity == engine::Vec3{} && newest.angularVelocity == 0.0f;
    // With the default settings a moving ship stops being guessed once its newest record is 0.6 s
    // old: 0.1 s look back plus the 0.5 s limit.
    if (d >= extrapolationLimit && !atRest)
        return pose;  // too old to guess from: the copy stays where it is
    const float df = static_cast<float>(d);
    pose.kind = Pose::Kind::Extrapolated;
    pose.pos = newest.pos + newest.velocity * df;
    pose.rot = newest.rot + newest.angularVelocity * df;
    pose.velocity = newest.velocity;
    pose.angularVelocity = newest.angularVelocity;
    return pose;
}

void NetworkBodySync::onSerializeNetworkView(engine::StateStream& stream, const engine::RpcInfo& info) {
    if (stream.isWriting())
        writeOwnerState(stream, info.timestamp);
    else
        readState(stream, info.timestamp);
}

void NetworkBodySync::writeOwnerState(engine::StateStream& stream, double now) {
    const engine::Transform& t = gameObject().transform();
    engine::Vec3 pos = t.position();
    engine::Vec3 velocity;
    if (const engine::RigidBody* body = gameObject().getComponent<engine::RigidBody>()) {
        const engine::Vec2 v = body->velocity();
        velocity = {v.x, v.y, 0.0f};
    }
    float rot = t.rotation();
    float angular = 0.0f;
    // A negative time means there is no earlier sample, so the first record carries no turn rate.
    // Wrapping keeps a turn through zero short: from 350 to 5 degrees in 0.1 s is 15 degrees, or
    // 150 per second.
    if (m_lastRotTime >= 0.0 && now - m_lastRotTime > MIN_RECORD_GAP)
        angular = wrapDegrees(rot - m_lastRot) / static_cast<float>(now - m_lastRotTime);
    m_lastRot = rot;
    m_lastRotTime = now;
    if (m_ship)
        m_flags = m_ship->m_flags;
    Pack(State{now, pos, velocity, rot, angular}, m_flags, m_packed);
    // Compares the packed bytes, not the floats, so movement too small to change a quantized step
    // still counts as rest. The time is not packed and therefore cannot make records differ.
    const bool same = m_lastSentTime >= 0.0 && m_packed == m_lastSent;
    if (same && m_sameRecordsSent >= SAME_RECORDS_BEFORE_QUIET && now - m_lastSentTime < KEEP_ALIVE_S)
        return;
    // The first record of its kind counts 1 and its repeat 2; after that the test above keeps
    // quiet until the keep-alive time has passed. A changed record starts again at 1.
    m_sameRecordsSent = same ? m_sameRecordsSent + 1 : 1;
    m_lastSentTime = now;
    m_lastSent = m_packed;  // same size every time: no allocation after the first
    stream.write(m_packed);
}

void NetworkBodySync::readState(engine::StateStream& stream, double timestamp) {
    State s;
    int flags = 0;
    if (!stream.read(m_packed) || !Unpack(m_packed, s, flags))
        return;  // not a ship's record: nothing of it is used
    s.timestamp = timestamp;
    PushState(s);
    m_flags = flags;
    if (m_ship)
        m_ship->m_replicatedFlags = flags;
    // While thrust is on, each record extends the flame to last past the next one: at ten records
    // per second, 0.1 + 0.05 = 0.15 s. The max keeps a longer time that is already running.
    if (m_ship && (m_flags & scriptRocketShip::FLAG_THRUST)) {
        const engine::Network* n = network();
        const float interval = n ? 1.0f / n->sendRate() : 0.1f;
        m_ship->m_thrustParticlesTimer =
            std::max(m_ship->m_thrustParticlesTimer, interval + kFlagHoldMarginS);
    }
}

void NetworkBodySync::update() {
    if (m_TimestampCount == 0)
        return;  // the owner, or a copy before its first record
    const engine::Network* n = network();
    if (!n)
        return;
    applyPose(Evaluate(m_BufferedState, m_TimestampCount, n->time(), m_InterpolationBackTime,
                       m_ExtrapolationLimit));
}

void NetworkBodySync::applyPose(const Pose& pose) {
    engine::Transform& t = gameObject().transform();
    switch (pose.kind) {
        case Pose::Kind::None:
            return;
        case Pose::Kind::Interpolated:
            t.setLocalPosition(pose.pos);
            t.setLocalRotation(pose.rot);
            // The body moves with the shown pose, so its own physics does not pull it away
            // (gravity would speed it up between frames).
            if (engine::RigidBody* body = gameObject().getComponent<engine::RigidBody>())
                body->setVelocity({pose.velocity.x, pose.velocity.y});
            return;
        case Pose::Kind::Extrapolated:
            // Body and transform both get the pose, so physics and drawing agree. Evaluate starts
            // from the newest record every frame, so what physics adds in between does not build
            // up.
            if (engine::RigidBody* body = gameObject().getComponent<engine::RigidBody>()) {
                body->setPosition({pose.pos.x, pose.pos.y});
                body->setVelocity({pose.velocity.x, pose.velocity.y});
            }
            t.setPosition(pose.pos);
            t.setRotation(pose.rot);
            return;
    }
}

void NetworkBodySync::onDestroy() {
    const engine::NetworkView* view = networkView();
    // Copies are destroyed without the callback, which could otherwise run once on every device.
    if (m_beforeOwnerDestroy && view && view->isMine())
        m_beforeOwnerDestroy(*this);
}
