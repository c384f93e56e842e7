#pragma once
// A landing pad where ships refuel and repair (a base) or a repair shop, with its building,
// which is a separate scene object placed by the level loader.
#include <array>
#include <string>
#include <string_view>

#include "common/identifiers/base_types.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ref.h"

class scriptBase : public engine::Component, public BaseTypeIds {
public:
    static constexpr float SCALE_MIN = 30.0f;
    static constexpr float SCALE_MAX = 500.0f;
    // The pad's width is this many times its scale.
    static constexpr float WIDTH_PER_SCALE = 5.0f;
    static constexpr std::array<std::string_view, TYPES_MAX> TYPE_STRINGS = {"Base", "Repair shop"};

    int m_type = TYPE_BASE;
    float m_scale = 1.0f;
    engine::Ref<engine::GameObject> m_building;

    std::string GetTypeString() const;
    // Clamps to [30, 500]; the pad's x scale becomes 5 s.
    void SetScale(float s);
    void RemoveBuilding();

protected:
    // The building goes with its base.
    void onDestroy() override { RemoveBuilding(); }
};
