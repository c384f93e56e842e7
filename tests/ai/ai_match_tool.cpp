// Plays a headless match of four AI pilots and reports how they fare:
//   ai_match_tool [minutes of game time, default 10] [built-in level id, 0: the AI test cave]
//                 [trace [every N steps, default 50]]
// The match's random seed comes from AI_MATCH_SEED (default 11), which varies the runs; a seed
// does not repeat a run exactly, since path answers come back from worker threads after a number
// of steps that depends on the machine.
// Prints, per pilot and in total, the kills, the landings on a base while repairing or refuelling,
// and the longest time a pilot stayed within 100 units of one point ("stuck"; time standing on a
// base while it is serviced is not counted).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/script_ai_pilot.h"
#include "ai_match.h"
#include "ai_test_level.h"
#include "core/script_level_data.h"
#include "core/script_match_data.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "ships/script_rocket_ship.h"

namespace {

constexpr float kStuckRadius = 100.0f;

// Whether the point lies inside terrain other than water (a ship there is wedged in the ground).
bool insideLand(engine::Engine& e, engine::Vec2 p) {
    static std::vector<engine::OverlapHit> hits;
    engine::PhysicsScene& scene = engine::PhysicsScene::of(e);
    scene.world().overlapPoint(p, hits);
    for (const engine::OverlapHit& h : hits)
        if (const engine::Collider* c = scene.collider(h.collider);
            c && c->gameObject().compareTag("Land") && !c->isTrigger())
            return true;
    return false;
}

struct PilotWatch {
    engine::Vec2 anchor;
    float stillS = 0.0f;
    float longestStillS = 0.0f;
    engine::Vec2 longestAt;
    int landings = 0;
    bool landed = false;
    bool hasAnchor = false;
};

}  // namespace

int main(int argc, char** argv) {
    const float minutes = argc > 1 ? static_cast<float>(std::atof(argv[1])) : 10.0f;
    std::string level = aiTestLevel();
    if (argc > 2 && std::atoi(argv[2]) != 0) {
        const auto shipped = scriptLevelData::GetLevelString(std::atoi(argv[2]));
        if (!shipped) {
            std::fprintf(stderr, "no built-in level %s\n", argv[2]);
            return 2;
        }
        level = std::string(*shipped);
    }
    if (!(minutes > 0.0f)) {
        std::fprintf(stderr, "usage: %s [minutes] [level id]\n", argv[0]);
        return 2;
    }
    const bool trace = argc > 3 && std::string(argv[3]) == "trace";
    const int traceEvery = argc > 4 ? std::max(1, std::atoi(argv[4])) : 50;
    const char* seedText = std::getenv("AI_MATCH_SEED");
    const uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : 11u;
    AIMatch match(seed);
    if (!match.start(level, 3, true)) {
        std::fprintf(stderr, "the match did not start\n");
        return 1;
    }
    const int steps = static_cast<int>(minutes * 60.0f / 0.02f);
    std::vector<PilotWatch> watch(4);
    for (int i = 0; i < steps; ++i) {
        match.step();
        if (trace && i % traceEvery == 0)
            for (int k = 0; k < 4; ++k)
                if (const scriptRocketShip* ship = match.slot(k).RocketShip()) {
                    const scriptAIPilot* ai = match.slot(k).gameObject().getComponent<scriptAIPilot>();
                    std::printf(
                        "t %6.2f pilot %d state %d at (%6.0f, %6.0f) v (%5.0f, %5.0f) turn %4.0f health "
                        "%3.0f "
                        "fuel %4.1f base %d landing %.2f landed %d in land %d\n",
                        static_cast<float>(i) * 0.02f, k, ai ? ai->m_aiState : -1, ship->Position().x,
                        ship->Position().y, ship->Velocity().x, ship->Velocity().y, ship->Rotation(),
                        ship->m_health, ship->m_fuel, ship->m_collidingWithABase ? 1 : 0,
                        ship->m_landingTimer, ship->m_landed ? 1 : 0,
                        insideLand(match.engine(), ship->Position().xy()) ? 1 : 0);
                }
        for (int k = 0; k < 4; ++k) {
            PilotWatch& w = watch[static_cast<size_t>(k)];
            const scriptRocketShip* ship = match.slot(k).RocketShip();
            if (!ship || ship->m_dead) {
                w.hasAnchor = false;
                w.landed = false;
                continue;
            }
            const bool servicing =
                ship->m_landed && (ship->m_health < ship->m_healthMax || ship->m_fuel < ship->m_fuelMax);
            if (ship->m_landed && !w.landed && servicing)
                ++w.landings;
            w.landed = ship->m_landed;
            const engine::Vec2 p = ship->Position().xy();
            const engine::Vec2 d = p - w.anchor;
            if (!w.hasAnchor || std::sqrt(d.x * d.x + d.y * d.y) > kStuckRadius) {
                w.anchor = p;
                w.hasAnchor = true;
                w.stillS = 0.0f;
            } else if (!servicing) {
                w.stillS += 0.02f;
                if (w.stillS > w.longestStillS) {
                    w.longestStillS = w.stillS;
                    w.longestAt = p;
                }
            }
        }
    }
    int kills = 0, landings = 0;
    float longest = 0.0f;
    std::printf("%.1f minutes of game time, 4 AI pilots\n", minutes);
    for (int k = 0; k < 4; ++k) {
        const PilotWatch& w = watch[static_cast<size_t>(k)];
        const scriptRemotePlayer* p =
            scriptMatchData::GetPlayerWithID(scriptMatchData::sm_networkPlayerToString, k);
        const int pk = p ? p->m_kills : 0;
        std::printf(
            "pilot %d: kills %d deaths %d suicides %d, landings for repair %d, longest stuck %.1f s at "
            "(%.0f, %.0f)\n",
            k, pk, p ? p->m_deaths : 0, p ? p->m_suicides : 0, w.landings, w.longestStillS, w.longestAt.x,
            w.longestAt.y);
        kills += pk;
        landings += w.landings;
        longest = std::max(longest, w.longestStillS);
    }
    std::printf("total: kills %d, landings for repair %d, longest stuck %.1f s\n", kills, landings, longest);
    return 0;
}
