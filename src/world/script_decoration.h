#pragma once
// A textured quad in front of (depth above 5) or behind the playfield, flipped on either axis
// by its texture coordinates.
#include <string>
#include <vector>

#include "engine/core/component.h"

class scriptDecoration : public engine::Component {
public:
    static constexpr int TYPES_MAX = 12;
    static constexpr float SCALE_MIN = 30.0f;
    static constexpr float SCALE_MAX = 120.0f;
    static constexpr float SIZE_PER_SCALE = 5.0f;
    // Depth values above this put the decoration in front of the playfield.
    static constexpr float FRONT_DEPTH = 5.0f;
    static constexpr float FRONT_Z = -50.0f;
    static constexpr float BEHIND_Z = 50.0f;
    static constexpr int FRONT_DRAW_ORDER = 4000;
    static constexpr int BEHIND_DRAW_ORDER = 50;

    static inline std::vector<scriptDecoration*> sm_instances;

    int m_type = 0;
    float m_scale = 1.0f;
    float m_depth = 0.0f;
    float m_flipX = 1.0f;
    float m_flipY = 1.0f;

    // "Decoration 01" .. "Decoration 12".
    std::string GetTypeString() const;
    static int ValidateType(int type);
    void ChangeType(int direction);
    // Clamps to [30, 120]; the object's scale becomes 5 s on every axis.
    void SetScale(float s);
    void Scale(float factor) { SetScale(m_scale * factor); }
    void SetRotation(float degrees);
    void Rotate(float degrees);
    // Multiplies the stored flips and flips the texture the same way.
    void Flip(float xMul, float yMul);
    // A negative multiplier mirrors the texture coordinates on that axis.
    void FlipUVs(float xMul, float yMul);
    // Depth position and draw order for in front or behind (rewritten only when they differ).
    void UpdateDepth();

protected:
    void start() override;
    void update() override { UpdateDepth(); }
    void onEnable() override;
    void onDisable() override;

private:
    // The mesh is shared by every decoration of the type until this one flips its own copy.
    bool m_ownMesh = false;
};
