/*
 * Writes diagnostic lines to stderr and packs colours into 24-bit integers and back. Both
 * ColorCodeString overloads end in MakeColorCodedText, the one taking a Color packing it through
 * ColorToInt first.
 */
#include "common/script_misc.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "common/color_code_markup.h"

namespace {

// "HH:MM:SS.mmm " in local time.
std::string timeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // Fills a caller-owned struct, so threads logging at once do not share the static buffer of
    // localtime.
    localtime_r(&seconds, &local);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return buf;
}

int channelToByte(float channel) {
    // The negated test also sends NaN to 0.
    if (!(channel > 0.0f)) {
        return 0;
    }
    // Also catches infinity, which must not reach the cast below: converting an out-of-range float
    // to int is undefined.
    if (channel >= 1.0f) {
        return 255;
    }
    // Truncates rather than rounds: 0.5 gives 127.5 and so 127.
    return static_cast<int>(channel * 255.0f);
}

}  // namespace

void scriptMisc::DebugLog(std::string_view data, bool addTimeStamp) {
    // Relaxed order is enough because the flag guards no other data.
    if (!sm_printDebugLog.load(std::memory_order_relaxed)) {
        return;
    }
    std::string line;
    if (addTimeStamp) {
        line = timeStamp();
    }
    line += data;
    line += '\n';
    // One write per line so lines from several threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int scriptMisc::ColorToInt(const engine::Color& c) {
    // Each channel is already 0..255, so the shifted parts cannot overlap: (1, 0.5, 0) gives
    // 0xFF7F00.
    return (channelToByte(c.r) << 16) | (channelToByte(c.g) << 8) | channelToByte(c.b);
}

engine::Color scriptMisc::IntToColor(int c) {
    return engine::Color(static_cast<float>((c >> 16) & 255) / 255.0f,
                         static_cast<float>((c >> 8) & 255) / 255.0f, static_cast<float>(c & 255) / 255.0f,
                         1.0f);
}

std::string scriptMisc::ColorCodeString(std::string_view st, const engine::Color& c) {
    return MakeColorCodedText(st, ColorToInt(c));
}

std::string scriptMisc::ColorCodeString(std::string_view st, int rgb) {
    return MakeColorCodedText(st, rgb);
}
