#include "world/script_decoration.h"

#include "engine/core/math.h"
#include "engine/core/transform.h"

std::string scriptDecoration::GetTypeString() const {
    const int number = m_type + 1;
    return std::string("Decoration") + (number < 10 ? " 0" : " ") + std::to_string(number);
}

int scriptDecoration::ValidateType(int type) {
    return engine::clamp(type, 0, TYPES_MAX - 1);
}

void scriptDecoration::SetScale(float s) {
    s = s == s ? engine::clamp(s, SCALE_MIN, SCALE_MAX) : SCALE_MIN;
    m_scale = s;
    const float size = SIZE_PER_SCALE * s;
    transform().setLocalScale({size, size, size});
}

void scriptDecoration::SetRotation(float degrees) {
    transform().setRotation(degrees);
}
