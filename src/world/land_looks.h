#pragma once
// The terrain's procedural looks: per land type a repeating texture in three quality tiers
// (full, low, lowest), and a physics material (friction and bounciness).
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/render/material.h"

class scriptPolygonManager;

// Each texture image holds this many repeats of its pattern along each side, so that most
// pieces span few images (the mesh is cut wherever an image ends).
inline constexpr int kLandTextureRepeats = 2;

// The texture tile of a type at full quality: the colour at (u, v) in 0..1, repeating at the edges.
engine::Color landTexel(int type, float u, float v);
// The type's overall colour (what the lowest tier draws flat).
engine::Color landBaseColor(int type);
engine::Material landMaterial(int type, int qualityLevel);
engine::PhysicsMaterial landPhysicsMaterial(int type);

// Fills the manager's three material arrays and its physics materials.
void applyLandLooks(scriptPolygonManager& manager);
