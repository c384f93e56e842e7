// Plays the small test cave as a local match headless, with four ships hovering and firing a
// spread of weapons at each other, and saves a frame:
//   weapons_match_shot OUT.png [frames] [camera half-height] [specials: 0 or 1]
// With specials on, the gunners instead heal, megathrust, cloak and zap each other.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/test_cave_match.h"
#include "core/script_game_controller.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"

namespace {

using GC = scriptGameController;

// The position is applied again on each frame, while the rotation is set at creation only. The
// three guns are used in turn, 20 frames each.
struct Gunner {
    engine::Vec3 at;
    float rotation;
    int type;
    engine::Color color;
    std::array<int, 3> guns;
};

}  // namespace

// Returns 2 for a missing output path, 1 when the match does not start or the picture cannot be
// saved, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [frames] [camera half-height] [specials]\n", argv[0]);
        return 2;
    }
    // atoi gives 0 for text that is not a number; the loop below then never runs and the picture
    // shows no gunners.
    const int frames = argc > 2 ? std::atoi(argv[2]) : 150;
    const float size = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 620.0f;
    const bool specials = argc > 4 && std::atoi(argv[4]) != 0;

    TestCaveMatch match;
    if (!match.start(1))
        return 1;
    engine::Engine& e = match.engine;
    const std::string& me = match.me;

    // Four gunners around the middle of the cave, each with its own set of weapons.
    const std::array<Gunner, 4> gunners = {{
        {{-700, 200, 0},
         -80.0f,
         1,
         {0.95f, 0.25f, 0.2f, 1},
         {GC::GUN_BIG_ROCKET, GC::GUN_MINI_ROCKETS, GC::GUN_MINES}},
        {{700, 250, 0},
         90.0f,
         2,
         {0.25f, 0.6f, 1.0f, 1},
         {GC::GUN_SEEKER_MISSILE, GC::GUN_FLAMER, GC::GUN_MACHINE_GUN}},
        {{-250, -150, 0},
         -30.0f,
         0,
         {0.3f, 0.9f, 0.3f, 1},
         {GC::GUN_CLUSTER_BOMB, GC::GUN_RUBBER_BALL, GC::GUN_IMPULSE}},
        {{300, 450, 0},
         150.0f,
         3,
         {1.0f, 0.85f, 0.2f, 1},
         {GC::GUN_MACHINE_GUN, GC::GUN_MINI_ROCKETS, GC::GUN_FLAMER}},
    }};
    // An empty list also means "not spawned yet", which makes the setup below run once. The order
    // matches gunners, so ships[k] always belongs to gunners[k].
    std::vector<scriptRocketShip*> ships;
    for (int i = 0; i < frames; ++i) {
        GC* c = GC::sm_this;
        // Frames spent waiting for the match and the pilot's ship count towards the requested
        // number, so a very small count can end before the gunners appear.
        if (c && c->m_gameIsOn && ships.empty() && !c->m_players.empty() && c->m_players[0]->RocketShip()) {
            // The pilot's own ship leaves the stage to the gunners.
            c->m_players[0]->RocketShip()->SetPosition({-1400, -300, 0});
            for (const Gunner& g : gunners) {
                RocketShipSetup setup;
                setup.type = g.type;
                setup.position = g.at;
                setup.ownerID = me;
                setup.localPlayerIndex = 0;
                setup.color = g.color;
                scriptRocketShip& ship = CreateRocketShipObject(e, setup);
                ship.SetRotation(g.rotation);
                ships.push_back(&ship);
            }
            // These three are activated once, at spawning. Ship 2 is left out because it uses its
            // electrifier repeatedly in the loop below.
            if (specials) {
                ships[0]->SetRotation(0.0f);
                c->ROVOD_SpecialWeaponActivated(*ships[0], me, 0, GC::GUN_HEAL, 0, nullptr);
                c->ROVOD_SpecialWeaponActivated(*ships[1], me, 0, GC::GUN_MEGATHRUST, 0, nullptr);
                c->ROVOD_SpecialWeaponActivated(*ships[3], me, 0, GC::GUN_CAMOUFLAGE, 0, nullptr);
            }
        }
        if (c && !ships.empty()) {
            scriptPlayer& pilot = *c->m_players[0];
            for (size_t k = 0; k < ships.size(); ++k) {
                scriptRocketShip& ship = *ships[k];
                // Resetting position and velocity on each frame holds the ship in place against
                // recoil, hits and gravity. Refilled health and cleared overheating let the
                // exchange go on until the last frame.
                ship.SetPosition(gunners[k].at);
                ship.SetVelocity({});
                ship.m_health = ship.m_healthMax;
                ship.m_gunOverheat1 = 0.0f;
                if (specials) {
                    // The green gunner zaps the yellow one now and then.
                    if (k == 2 && i % 12 == 0)
                        c->ROVOD_SpecialWeaponActivated(ship, me, 0, GC::GUN_ELECTRIFIER, 0, ships[3]);
                    // Skips the ordinary guns, so the picture shows the special weapons alone.
                    continue;
                }
                // Each ship runs seven frames ahead of the previous one, so they do not all fire
                // or change guns together. For ship 1 at frame 13 the beat is 20, which selects
                // its second gun.
                const int beat = i + static_cast<int>(k) * 7;
                const int gun = gunners[k].guns[static_cast<size_t>((beat / 20) % 3)];
                // The slow weapons fire when the beat is a multiple of 20, exactly when a gun's
                // turn begins, so each gets one shot per turn. The machine gun and flamer fire on
                // multiples of 3: beats 0 to 19 give seven shots.
                const int every = gun == GC::GUN_MACHINE_GUN || gun == GC::GUN_FLAMER ? 3 : 20;
                if (beat % every == 0)
                    c->ROVOD_FireGun(gun, ship.Position(), ship.Forward(), ship, 0, pilot);
            }
            // Following is switched off so that the camera can stay on the middle of the cave
            // instead of the pilot's ship, which was moved aside. Its depth is kept; only x and y
            // change.
            if (pilot.m_camera) {
                pilot.m_cameraFollows = false;
                pilot.m_camera->transform().setPosition({0, 150, pilot.m_camera->transform().position().z});
                if (auto* camera = pilot.m_camera->getComponent<engine::Camera>())
                    camera->setOrthographicSize(size);
            }
        }
        // Advances the match after the ships are pinned and have fired, so this frame already
        // works with those positions and shots.
        match.frame();
    }
    std::vector<engine::GameObject*> bullets;
    e.findObjectsWithTag("Bullet", bullets);
    std::vector<engine::GameObject*> effects;
    e.findObjectsWithTag("Effect", effects);
    std::printf("%zu projectiles and %zu effects in flight\n", bullets.size(), effects.size());
    return match.save(argv[1]) ? 0 : 1;
}
