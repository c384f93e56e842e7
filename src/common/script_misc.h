#pragma once
// Shared helpers used all over the game: the diagnostic log, bool/int and colour conversions,
// number formatting for the level string and network texts, and small plane geometry.
// Everything here is pure except DebugLog, which writes to stderr when switched on.
#include <atomic>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
struct Collision;
}  // namespace engine

class scriptMisc {
public:
    // Diagnostic lines are dropped unless this is on (the app's --debug-log switch sets it).
    // Atomic because worker threads (path search, LAN discovery) log too.
    static inline std::atomic<bool> sm_printDebugLog{false};

    // One diagnostic line; with addTimeStamp it is prefixed with the local wall-clock time
    // as "HH:MM:SS.mmm ". Prints to stderr only while sm_printDebugLog is on.
    static void DebugLog(std::string_view data, bool addTimeStamp = false);

    static constexpr int BoolToInt(bool b) { return b ? 1 : 0; }
    static constexpr bool IntToBool(int i) { return i != 0; }

    // 0xRRGGBB, each channel int(channel * 255) truncated, alpha ignored. Channels outside
    // 0..1 (and NaN) are clamped first so one channel can never spill into its neighbour.
    static int ColorToInt(const engine::Color& c);
    // Channels from the low 24 bits, alpha 1; higher bits are ignored.
    static engine::Color IntToColor(int c);

    // "[RRGGBB]" + st + "[-]", the interface toolkit's inline colour markup.
    static std::string ColorCodeString(std::string_view st, const engine::Color& c);
    static std::string ColorCodeString(std::string_view st, int rgb);

    // Invariant text of val with at most `decimals` decimals (clamped to 0..5; 0 still
    // allows one), trailing zeros dropped, "." as decimal point, never an exponent.
    static std::string FloatToString(float val, int decimals);

    // Maps v from [min, max] onto [minM, maxM] (onto [maxM, minM] with inv), clamped at the
    // ends. A reversed range (min > max) ramps downwards. An empty range (min == max) or a
    // NaN v gives the value at min: minM, or maxM with inv.
    static float ClampMul(float v, float min, float max, float minM, float maxM, bool inv);

    // Whether pos lies within radius of (pX, pY) in the playfield plane (depth ignored).
    static bool ROVOD_IsInsideRange(float pX, float pY, float radius, const engine::Vec3& pos);
    static bool ROVOD_IsInsideRange(float pX, float pY, float radius, engine::Vec2 pos);

    // Angle from vec1 to vec2 measured clockwise, 0 <= a < 360 degrees: the unsigned angle
    // when vec2 lies clockwise of vec1 (or straight ahead/behind), 360 minus it when it lies
    // counter-clockwise. 0 when either vector is zero.
    static float GetAngle(engine::Vec2 vec1, engine::Vec2 vec2);
    // Unsigned angle between the vectors, 0..180 degrees; 0 when either vector is zero.
    static float GetShortestAngle(engine::Vec2 vec1, engine::Vec2 vec2);
    // Direction from source to target in the plane, atan2(dy, dx) in degrees (-180..180);
    // 0 when they coincide.
    static float CalculateAngleOnXY(const engine::Vec3& source, const engine::Vec3& target);
    static float CalculateAngleOnXY(engine::Vec2 source, engine::Vec2 target);

    // --- helpers on scene objects

    // B - A in the plane (depth 0) into distance3D; true when its squared length is at most
    // visionSqr. Terrain does not block it.
    static bool ROVOD_CanASeeB(const engine::Transform& tA, const engine::Transform& tB, float visionSqr,
                               engine::Vec3& distance3D);
    // Line of sight from A to B through the playfield: blocked by anything but A, B (and what
    // hangs below them) and water, whose pieces are the only terrain that is a trigger volume.
    static bool ROVOD_CanASeeBAccurate(const engine::Transform& tA, const engine::Transform& tB);
    // The normal of the first contact (from the other collider toward this one), or zero.
    static engine::Vec3 GetCollisionNormal(const engine::Collision& collision);
    // The first object named `name` at or below root, depth first; inactive ones only when asked.
    static engine::GameObject* FindChildRecursive(engine::GameObject* root, std::string_view name,
                                                  bool includeInactive);
    // Switches the object, and with it everything below it, on or off.
    static void SetEnabled(engine::GameObject* object, bool flag);
    // The same for the first object with that name, active or not.
    static void SetEnabled(engine::Engine& engine, std::string_view name, bool flag);
    // Interface elements are hidden by moving them 10000 up: an active element still up there
    // comes back down, an inactive one still in view goes up.
    static void SetVisibility(engine::Transform& t);

    // Both present, and either neither has a network identity tag or both tags name the same
    // device and local pilot.
    static bool ROVOD_AreFromTheSamePlayer(const engine::Transform* t1, const engine::Transform* t2);

    // Whether the game runs in the Chinese region: the country code (from the server list,
    // when known) is "CN", or the device's language is Chinese ("zh" / "zho"). Ships have less
    // health there.
    static bool ROVOD_IsChineseRegion(const engine::Engine& engine, std::string_view countryCode = {});

    // --- explosions: the shared distance falloff and push

    // The vector from the last explosion to its target (set by every falloff calculation).
    static inline engine::Vec3 sm_lastExplosionVector;
    // Damage of an explosion at (pX, pY) with the radius on the target: the radius minus the
    // distance to the target's surface (its sphere collider when it has one); false when out
    // of reach.
    static bool ROVOD_CalculateExplosionDamage(float pX, float pY, float radius,
                                               const engine::GameObject* target, float& damage);
    // The falloff as a push away from the explosion (the zero vector and false out of reach).
    static bool ROVOD_CalculateImpulse(float pX, float pY, float radius, const engine::GameObject* target,
                                       engine::Vec3& impulse);
    // Pushes an object with a non-kinematic rigid body: an instant impulse of the falloff push
    // times impulseMultiplier times 0.002, at the explosion position.
    static void ROVOD_AddExplosionForce(engine::GameObject* object, float impulseMultiplier,
                                        const engine::Vec3& explosionPos, float radius);

    // --- interface elements

    // The label on the object (or on the named object) gets the text; nothing without one.
    static void SetLabelText(engine::GameObject* object, std::string_view text);
    static void SetLabelText(engine::Engine& engine, std::string_view objectName, std::string_view text);
    // The value of the check box on the object; false without one.
    static bool ReadCheckBox(engine::GameObject* object);
    // Sets the check box only when its value differs (so no change message goes out for nothing).
    static void WriteCheckBox(engine::GameObject* object, bool value);
    // alpha = (v - min) / max, at most 1; the sprite is switched off below 0.00001 and on
    // otherwise. Returns the alpha.
    static float SetUISpriteAlpha(engine::Transform& spriteT, float min, float max, float v);
    // The widget on the object takes the alpha (clamped to 0..1); with hideWhenClear it is
    // switched off below 0.00001 and on otherwise.
    static void SetUIElementAlpha(engine::GameObject* object, float alpha, bool hideWhenClear = true);

    // --- looks of scene objects

    // Every mesh at or below t is moved to local depth 0 (visible) or -1000000 (behind every
    // camera's far clip).
    static void SetVisibilityRecursive(engine::Transform& t, bool visible);
    // Every material of the object's mesh renderer takes the colour (each set only when it
    // differs).
    static void SetObjectColor(engine::GameObject* object, const engine::Color& color);
    // The same, keeping the first material's alpha.
    static void SetObjectColorIgnoreAlpha(engine::GameObject* object, const engine::Color& color);
    // The same with the colour multiplied by the first material's colour.
    static void ModulateObjectColor(engine::GameObject* object, const engine::Color& color);
    // Grows or shrinks an effect: every particle system at or below the object scales its
    // start size, gravity modifier and (when above 0.01) start speed, every light its range;
    // those below the object also have their local position scaled.
    static void ScaleParticleSystem(engine::GameObject* object, float scale);
};
