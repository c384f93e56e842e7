/*
 * Walks from an object up through its parents, stopping at the first enabled panel or multiplying
 * the alphas of all enabled ones; a disabled panel is passed over without ending the walk.
 */
#include "engine/ui/panel.h"

#include "engine/core/game_object.h"

namespace engine {

const Panel* Panel::nearest(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Panel* p = o->getComponent<Panel>(); p && p->enabled())
            return p;
    return nullptr;
}

float Panel::alphaAbove(const GameObject& object) {
    float a = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Panel* p = o->getComponent<Panel>(); p && p->enabled())
            a *= p->alpha();
    return a;
}

}  // namespace engine
