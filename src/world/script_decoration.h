#pragma once
// A textured quad in front of (depth above 5) or behind the playfield.
#include <string>

#include "engine/core/component.h"

class scriptDecoration : public engine::Component {
public:
    static constexpr int TYPES_MAX = 12;
    static constexpr float SCALE_MIN = 30.0f;
    static constexpr float SCALE_MAX = 120.0f;
    static constexpr float SIZE_PER_SCALE = 5.0f;

    int m_type = 0;
    float m_scale = 1.0f;
    float m_depth = 0.0f;
    float m_flipX = 1.0f;
    float m_flipY = 1.0f;

    // "Decoration 01" .. "Decoration 12".
    std::string GetTypeString() const;
    static int ValidateType(int type);
    // Clamps to [30, 120]; the object's scale becomes 5 s on every axis.
    void SetScale(float s);
    void SetRotation(float degrees);
};
