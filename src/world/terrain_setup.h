#pragma once
// Scene data of the terrain: the land piece and rubble templates and the polygon manager.
namespace engine {
class Engine;
}
class scriptPolygonManager;

// Registers "Land Piece" and "Land Rubble" (once per engine).
void registerTerrainTemplates(engine::Engine& engine);

// The scene's "Polygon Manager" with every land type's looks; registers the templates when
// needed. materialQualityLevel and rubbleMultiplier come from the saved graphics settings.
scriptPolygonManager& createPolygonManager(engine::Engine& engine, int materialQualityLevel = 0,
                                           float rubbleMultiplier = 1.0f);
