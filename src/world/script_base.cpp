#include "world/script_base.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"

std::string scriptBase::GetTypeString() const {
    return m_type >= 0 && m_type < TYPES_MAX ? std::string(TYPE_STRINGS[static_cast<size_t>(m_type)])
                                             : std::string();
}

void scriptBase::SetScale(float s) {
    // A NaN scale would make the pad vanish for good; keep the smallest one instead.
    s = s == s ? engine::clamp(s, SCALE_MIN, SCALE_MAX) : SCALE_MIN;
    engine::Vec3 scale = transform().localScale();
    scale.x = WIDTH_PER_SCALE * s;
    transform().setLocalScale(scale);
    m_scale = s;
}

void scriptBase::RemoveBuilding() {
    if (engine::GameObject* building = m_building.get())
        engine().destroyImmediate(building);
    m_building.reset();
}
