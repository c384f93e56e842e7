// Plays the small test cave as a local match headless and saves a frame:
//   ships_match_shot OUT.png [frames] [local players 1..4] [thrust: 0 or 1]
// With thrust on, every pilot holds thrust and left for the whole run.
#include <cstdio>
#include <cstdlib>

#include "../support/test_cave_match.h"
#include "core/script_game_controller.h"
#include "core/script_player.h"
#include "engine/render/camera.h"
#include "ships/script_rocket_ship.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [frames] [players] [thrust]\n", argv[0]);
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 120;
    const int players = argc > 3 ? std::atoi(argv[3]) : 4;
    const bool thrust = argc > 4 && std::atoi(argv[4]) != 0;
    if (players < 1 || players > 4) {
        std::fprintf(stderr, "players must be 1..4\n");
        return 2;
    }

    TestCaveMatch match;
    if (!match.start(players))
        return 1;
    bool typesPicked = false;
    for (int i = 0; i < frames; ++i) {
        // Each pilot swaps to another ship type once the ships are there, so all four show.
        if (scriptGameController* c = scriptGameController::sm_this; c && !typesPicked && c->m_gameIsOn) {
            typesPicked = true;
            for (scriptPlayer* p : c->m_players)
                if (p && p->RocketShip())
                    c->ROVOD_RecreateRocketShip(*p, p->m_rocketShipType, p->m_localPlayerIndex % 4);
        }
        if (thrust && scriptGameController::sm_this)
            for (scriptPlayer* p : scriptGameController::sm_this->m_players)
                if (p) {
                    p->m_buttonThrustDown = true;
                    p->m_buttonLeftDown = (i / 30) % 2 == 0;
                }
        match.frame();
    }
    // Where everyone ended up, for reading alongside the picture.
    if (scriptGameController::sm_this)
        for (scriptPlayer* p : scriptGameController::sm_this->m_players)
            if (p && p->m_camera) {
                const engine::Vec3 c = p->m_camera->transform().position();
                const engine::Camera* cam = p->m_camera->getComponent<engine::Camera>();
                std::printf("slot %d camera (%.0f, %.0f) size %.0f turn %.0f view (%.2f %.2f %.2f %.2f)",
                            p->m_localPlayerIndex, c.x, c.y, cam->orthographicSize(),
                            p->m_camera->transform().rotation(), cam->viewport().x, cam->viewport().y,
                            cam->viewport().w, cam->viewport().h);
                if (const scriptRocketShip* ship = p->RocketShip()) {
                    const engine::Vec3 s = ship->Position();
                    std::printf(" ship (%.0f, %.0f) health %.1f fuel %.1f", s.x, s.y, ship->m_health,
                                ship->m_fuel);
                }
                std::printf("\n");
            }
    return match.save(argv[1]) ? 0 : 1;
}
