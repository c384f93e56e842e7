#pragma once
// The rendering quality presets 0 (lowest) to 4 (best) and what each one switches.
namespace engine {

struct QualityPreset {
    const char* name;
    float particleMultiplier;  // scales particle emission (rates and bursts)
    bool lights;               // point lights on; off means materials are drawn unlit
    int maxLights;             // point lights applied per camera, nearest to its centre first
    int textureDivisor;        // generated textures are made at size / divisor
};

inline constexpr int kQualityPresetCount = 5;
inline constexpr QualityPreset kQualityPresets[kQualityPresetCount] = {
    {"lowest", 0.25f, false, 0, 4}, {"low", 0.5f, false, 0, 2}, {"medium", 0.75f, true, 2, 1},
    {"high", 1.0f, true, 4, 1},     {"best", 1.0f, true, 8, 1},
};

// Out-of-range indices take the nearest preset.
inline const QualityPreset& qualityPreset(int index) {
    return kQualityPresets[index < 0 ? 0 : (index >= kQualityPresetCount ? kQualityPresetCount - 1 : index)];
}

}  // namespace engine
