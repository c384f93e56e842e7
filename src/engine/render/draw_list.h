#pragma once
// One camera's frame as plain data: the renderers it sees (culled by layer, view box and
// depth range), in draw order, turned into screen-space triangles grouped into batches that
// share a texture and blend mode. No SDL here, so the whole pipeline up to the last call is
// testable without a window. Every buffer is reused from frame to frame.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera_view.h"
#include "engine/render/render_types.h"

namespace engine {

class RenderComponent;
class RenderRegistry;
class Texture;
struct Material;

// Laid out so SDL_RenderGeometryRaw can read positions, colours and uvs in place.
struct DrawVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// A textured screen-aligned rectangle whose texture is turned a quarter, drawn as one turned
// copy of a texture rectangle: scaled to width x height about the centre (mirrored across
// first when asked), then turned clockwise on screen.
struct TurnedSprite {
    float centreX = 0.0f, centreY = 0.0f;
    float width = 0.0f, height = 0.0f;                 // before the turn
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;  // v = 0 at the top of the image
    float clockwiseDegrees = 90.0f;                    // 90 or 270
    bool mirrored = false;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct DrawBatch {
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    int firstIndex = 0;
    int indexCount = 0;
    int sprite = -1;  // >= 0: no triangles, the turned sprite of that index instead
};

// Local-to-world map of an object: world = origin + ax * x + ay * y + az * z.
struct Affine {
    Vec3 origin;
    Vec3 ax{1.0f, 0.0f, 0.0f};
    Vec3 ay{0.0f, 1.0f, 0.0f};
    Vec3 az{0.0f, 0.0f, 1.0f};
    Vec3 apply(Vec3 p) const { return origin + ax * p.x + ay * p.y + az * p.z; }
};

struct DrawItem {
    int drawOrder = 0;
    float depth = 0.0f;  // world z of the object; larger is farther and draws first
    uint64_t creationOrder = 0;
    int materialIndex = 0;
    RenderComponent* source = nullptr;
    Affine affine;
    uint32_t lightMask = 0;  // bit i: the view's light i reaches the item's bounds
};

struct LightingSetup {
    bool enabled = false;
    Color ambient{1.0f, 1.0f, 1.0f, 1.0f};
    int maxLights = 0;
};

class DrawList {
public:
    void clear();
    // Collects, sorts and tessellates everything the view shows.
    void build(const RenderRegistry& registry, const CameraView& view, uint32_t cullingMask,
               const LightingSetup& lighting);

    // For SDL's software renderer, which draws two triangles covering a textured
    // screen-aligned rectangle as a plain copy and so loses a quarter turn of the texture:
    // such pairs leave their batches and become turned sprites, in the same draw order.
    void extractTurnedSprites();
    const std::vector<TurnedSprite>& sprites() const { return m_sprites; }

    const std::vector<DrawItem>& items() const { return m_items; }
    const std::vector<DrawVertex>& vertices() const { return m_vertices; }
    const std::vector<int>& indices() const { return m_indices; }
    const std::vector<DrawBatch>& batches() const { return m_batches; }
    int culledCount() const { return m_culled; }

private:
    struct LightSample {
        Vec3 position;
        Color color;
        float range = 0.0f;
        float intensity = 0.0f;
        float sqrDistanceToView = 0.0f;
        Bounds reach;  // in the plane: everything within range
    };
    static constexpr int kMaxLights = 32;  // one bit each in DrawItem::lightMask

    void collectLights(const RenderRegistry& registry, const CameraView& view, const LightingSetup& lighting);
    void collectItems(const RenderRegistry& registry, const CameraView& view, uint32_t cullingMask);
    void emitMesh(const DrawItem& item, const CameraView& view, const LightingSetup& lighting);
    void emitParticles(const DrawItem& item, const CameraView& view, const LightingSetup& lighting);
    uint32_t lightsReaching(const Bounds& worldBounds) const;
    Color lightAt(Vec3 world, const LightingSetup& lighting, uint32_t lightMask) const;
    void appendBatch(const Material& material, int firstIndex);

    std::vector<DrawItem> m_items;
    std::vector<DrawVertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<DrawBatch> m_batches;
    std::vector<DrawBatch> m_batchScratch;
    std::vector<TurnedSprite> m_sprites;
    std::vector<LightSample> m_lights;
    int m_culled = 0;
};

}  // namespace engine
