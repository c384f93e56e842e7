/*
 * Keeps one player's counters on two levels, current and accumulated, and derives the score and
 * the display colour when the player is created. Sums are worked out in 64 bits and clamped back
 * to int, so large counters stop at the limits instead of wrapping. AccumulateStatistics moves the
 * current counters into the totals; ClearStatistics drops both.
 */
#include "core/script_remote_player.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "common/script_misc.h"

namespace {

// INT_MAX + 1 comes back as INT_MAX; a value already in range passes unchanged.
int clampToInt(int64_t v) {
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

}  // namespace

scriptRemotePlayer::scriptRemotePlayer(std::string name, std::string countryCode, std::string iD,
                                       int localPlayerIndex, int deaths, int suicides, int kills,
                                       float /*playTimeS*/, int color)
    : m_name(std::move(name)),
      m_countryCode(std::move(countryCode)),
      m_iD(std::move(iD)),
      m_localPlayerIndex(localPlayerIndex),
      m_deaths(deaths),
      m_suicides(suicides),
      m_kills(kills),
      m_score(clampToInt(static_cast<int64_t>(kills) - static_cast<int64_t>(suicides))),
      m_color(color),
      m_colorColor(scriptMisc::IntToColor(color)) {}

int scriptRemotePlayer::SaturatingAdd(int a, int b) {
    return clampToInt(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}

void scriptRemotePlayer::AccumulateStatistics() {
    // Add before zeroing: 3 kills on a total of 10 give 13 and leave 0, so a second call in a row
    // adds nothing.
    m_deathsAccum = SaturatingAdd(m_deathsAccum, m_deaths);
    m_suicidesAccum = SaturatingAdd(m_suicidesAccum, m_suicides);
    m_killsAccum = SaturatingAdd(m_killsAccum, m_kills);
    m_scoreAccum = SaturatingAdd(m_scoreAccum, m_score);
    m_deaths = 0;
    m_suicides = 0;
    m_kills = 0;
    m_score = 0;
}

void scriptRemotePlayer::ClearStatistics() {
    m_deaths = m_deathsAccum = 0;
    m_suicides = m_suicidesAccum = 0;
    m_kills = m_killsAccum = 0;
    m_score = m_scoreAccum = 0;
}

std::string scriptRemotePlayer::GetColorCodedName() const {
    return scriptMisc::ColorCodeString(m_name, m_color);
}
