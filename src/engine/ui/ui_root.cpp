/*
 * Finds the interface root that governs an object, nearest first from the object itself, and the
 * interface camera beneath a root.
 */
#include "engine/ui/ui_root.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_camera.h"

namespace engine {

UICamera* UIRoot::camera() const {
    return gameObject().getComponentInChildren<UICamera>(true);
}

UIRoot* UIRoot::of(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (UIRoot* r = o->getComponent<UIRoot>())
            return r;
    return nullptr;
}

}  // namespace engine
