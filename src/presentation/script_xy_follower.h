#pragma once
// Follows the mean x and y of the active objects among its masters, at a depth of its own;
// stays where it is while none of them is there.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
}

class scriptXYFollower : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> m_masters;
    float m_z = 0.0f;

protected:
    void update() override;
};
