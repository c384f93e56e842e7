#pragma once
// Shared helpers used all over the game: the diagnostic log, bool/int and colour conversions,
// number formatting for the level string and network texts, and small plane geometry.
// Everything here is pure except DebugLog, which writes to stderr when switched on.
#include <atomic>
#include <string>
#include <string_view>

#include "engine/core/math.h"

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
};
