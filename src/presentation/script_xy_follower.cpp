/*
 * Sums the positions of the usable masters each update and divides by their number: x 100 and 300
 * give 200.
 */
#include "presentation/script_xy_follower.h"

#include "engine/core/game_object.h"

void scriptXYFollower::update() {
    float x = 0.0f, y = 0.0f;
    int n = 0;
    for (const engine::Ref<engine::GameObject>& master : m_masters)
        if (master && master->activeInHierarchy()) {
            const engine::Vec3 p = master->transform().position();
            x += p.x;
            y += p.y;
            ++n;
        }
    // Also keeps the division from running with n at zero.
    if (n > 0)
        transform().setPosition({x / static_cast<float>(n), y / static_cast<float>(n), m_z});
}
