#pragma once
// One player of the match roster: who it is (name, country, owning device, index on that
// device), its statistics for the current level and for the finished levels, and what the
// match shows about it (colour, name label, where it last died and who killed it).
#include <string>

#include "engine/core/math.h"

class scriptRemotePlayer {
public:
    // The play time is taken for symmetry with the join call but not kept: the roster only
    // counts the current match. The score starts as kills - suicides.
    scriptRemotePlayer(std::string name, std::string countryCode, std::string iD, int localPlayerIndex,
                       int deaths, int suicides, int kills, float playTimeS, int color);

    std::string m_name;
    std::string m_countryCode;
    std::string m_iD;
    int m_localPlayerIndex = 0;
    int m_deaths = 0;
    int m_deathsAccum = 0;
    int m_suicides = 0;
    int m_suicidesAccum = 0;
    int m_kills = 0;
    int m_killsAccum = 0;
    int m_score = 0;
    int m_scoreAccum = 0;
    int m_color = 0;
    bool m_labelVisibility = true;
    std::string m_lastKilledByWithColor;
    engine::Vec3 m_lastKilledPosition;
    engine::Color m_colorColor;

    // Adds the level's counters to the match totals and zeroes the level's counters.
    void AccumulateStatistics();
    // Zeroes all eight counters.
    void ClearStatistics();
    // The name wrapped in the player's colour code.
    std::string GetColorCodedName() const;

    // a + b clamped to the int range: counters arrive from other devices and must never
    // overflow into undefined behaviour.
    static int SaturatingAdd(int a, int b);
};
