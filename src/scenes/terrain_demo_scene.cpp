/*
 * Lays out one piece of terrain per land type on a grid four wide, labels it, and queues blasts
 * for a component that sets them off a few per update. The grid position is worked out by the same
 * formula when pieces are placed and when blasts are aimed, so both places must change together.
 * The component only finds the land a blast touches; scriptLand deals with the damage.
 */
#include "scenes/terrain_demo_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/identifiers/land_types.h"
#include "editor/script_editor_polygon.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui_types.h"
#include "world/script_land.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

// The total, including the eight of the fixed row, so 42 are random. At five an update they are
// spent in ten updates.
constexpr int kExplosions = 50;
constexpr int kPerFrame = 5;
constexpr float kSpacing = 900.0f;

// Fires the demo's explosions a few per frame, finding land the way the explosion dispatcher
// does: every land collider that a circle of the blast's radius touches.
class TerrainDemoDirector : public engine::Component {
public:
    std::vector<engine::Vec3> m_blasts;  // x, y, radius
    // Index of the next blast to fire. It only moves forward, and once it reaches the list's size
    // nothing more is fired.
    size_t m_next = 0;

protected:
    void update() override {
        engine::PhysicsScene& physics = engine::PhysicsScene::of(engine());
        std::vector<engine::OverlapHit> hits;
        engine::QueryFilter filter;
        filter.includeTriggers = true;
        for (int k = 0; k < kPerFrame && m_next < m_blasts.size(); ++k, ++m_next) {
            const engine::Vec3 b = m_blasts[m_next];
            // The query is run afresh for each blast, since earlier ones in the same frame may
            // have changed the land.
            physics.world().overlapCircle(b.xy(), b.z, hits, filter);
            for (const engine::OverlapHit& hit : hits)
                if (engine::Collider* c = physics.collider(hit.collider))
                    if (auto* land = c->gameObject().getComponent<scriptLand>())
                        land->ROVOD_HandleExplosion(b.x, b.y, b.z);
        }
    }
};

// A lumpy outline of about radius r, different for every seed.
std::vector<engine::Vec2> blob(float r, int seed) {
    std::vector<engine::Vec2> out;
    const int n = 28;
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 2.0f * engine::kPi / static_cast<float>(n);
        // Whole waves, three and seven to a turn, make the outline meet itself smoothly, and the
        // seed shifts their phase. The factor stays between 0.74 and 1.26; with r = 330 and seed 0
        // the first point is {412.5, 0}, from 330 * 1 * 1.25.
        const float k = 1.0f + 0.18f * std::sin(3.0f * a + static_cast<float>(seed)) +
                        0.08f * std::sin(7.0f * a + 2.0f * static_cast<float>(seed));
        out.push_back({std::cos(a) * r * k * 1.25f, std::sin(a) * r * k});
    }
    return out;
}

}  // namespace

void buildTerrainDemoScene(engine::Engine& e) {
    engine::GameObject& cameraObject = e.createObject("Camera");
    cameraObject.transform().setPosition({kSpacing * 1.5f, -kSpacing * 0.9f, -1100});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographicSize(kSpacing * 1.55f);
    camera.setCullingMask(~engine::kUILayerMask);
    camera.setBackgroundColor({0.10f, 0.12f, 0.20f, 1});

    scriptPolygonManager& manager = createPolygonManager(e, 0, 1.0f);
    auto& director = e.createObject("Terrain Demo").addComponent<TerrainDemoDirector>();
    engine::Random& random = e.random();
    for (int type = 0; type < LandTypeIds::TYPES_MAX; ++type) {
        const float x = kSpacing * static_cast<float>(type % 4), y = -kSpacing * static_cast<float>(type / 4);
        const LandPolygonList outline =
            scriptPolygonManager::ROVOD_ConvertVector2ToPolygons(blob(330.0f, type), 0, 0);
        // A null piece gets no depth, but its label is still made.
        if (engine::GameObject* piece = manager.ROVOD_CreateLandPiece(outline[0], x, y, 0.0f, type))
            manager.SetLandDepth(*piece, 1.0f);

        engine::GameObject& label = e.createObject("Label");
        label.transform().setPosition({x, y - 440.0f, -5.0f});
        engine::TextStyle style;
        style.size = 22;
        style.align = engine::TextAlign::Center;
        label
            .addComponent<engine::TextMesh>(
                std::string(scriptEditorPolygon::TYPE_STRINGS[static_cast<size_t>(type)]), style)
            .setUnitsPerPixel(4.0f);
    }
    // A row of blasts straight through the grass splits it in two.
    for (int i = 0; i < 8; ++i)
        director.m_blasts.push_back({0.0f, -420.0f + 120.0f * static_cast<float>(i), 110.0f});
    // The rest bite the pieces' edges; many land on the same piece in the same frame.
    while (director.m_blasts.size() < static_cast<size_t>(kExplosions)) {
        // The list's own size picks the type, so the blasts go round the types in turn, starting
        // from 8 % TYPES_MAX because the row is already in.
        const int type = static_cast<int>(director.m_blasts.size()) % LandTypeIds::TYPES_MAX;
        const float x = kSpacing * static_cast<float>(type % 4), y = -kSpacing * static_cast<float>(type / 4);
        const float a = random.range(0.0f, 2.0f * engine::kPi);
        // Distances on both sides of the blob's base radius of 330 put the centres near the edge,
        // some inside and some out.
        const float d = random.range(280.0f, 420.0f);
        director.m_blasts.push_back(
            {x + std::cos(a) * d * 1.2f, y + std::sin(a) * d, random.range(60.0f, 140.0f)});
    }
}
