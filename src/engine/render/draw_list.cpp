/*
 * Turns the meshes and particle systems that one view sees into screen-space triangles, grouped
 * into batches. Lights are gathered first, because each item keeps a bit mask of indexes into
 * m_lights; then items are culled and collected, sorted, and written out as vertices and indices.
 * Lighting is worked out on the CPU, once per mesh vertex or particle. The sorted order survives
 * only as the order of the indices, so batches join neighbours and are not rearranged. Items point
 * at live components, which must not go away while build runs.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"

namespace engine {
namespace {

// An affine map is fixed by where it sends the origin and the three unit points, so four probes of
// the transform are enough to place all the vertices later.
Affine affineOf(const Transform& t) {
    Affine a;
    a.origin = t.transformPoint({0.0f, 0.0f, 0.0f});
    a.ax = t.transformPoint({1.0f, 0.0f, 0.0f}) - a.origin;
    a.ay = t.transformPoint({0.0f, 1.0f, 0.0f}) - a.origin;
    a.az = t.transformPoint({0.0f, 0.0f, 1.0f}) - a.origin;
    return a;
}

// Turning a box can make any corner the new extreme, so all eight are transformed. Bits 0, 1 and 2
// of i choose max or min for x, y and z: i = 5 is max x, min y, max z. An empty box stays empty
// instead of gaining corners.
Bounds transformBounds(const Bounds& b, const Affine& a) {
    Bounds out;
    if (b.empty())
        return out;
    for (int i = 0; i < 8; ++i)
        out.add(
            a.apply({(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z}));
    return out;
}

// World plane point to screen pixels, with the camera's turn worked out once.
struct ScreenMap {
    Vec2 centre;
    float ppu = 0.0f;
    float c = 1.0f;
    float s = 0.0f;
    Vec2 camera;

    // Gives the same result as CameraView::worldToScreen but takes the sine and cosine once for
    // many points. The two must change together, or drawn objects and converted mouse positions
    // drift apart.
    explicit ScreenMap(const CameraView& v)
        : centre{static_cast<float>(v.pixels.x) + static_cast<float>(v.pixels.w) * 0.5f,
                 static_cast<float>(v.pixels.y) + static_cast<float>(v.pixels.h) * 0.5f},
          ppu(v.pixelsPerUnit()),
          c(std::cos(-v.rotation * kDegToRad)),
          s(std::sin(-v.rotation * kDegToRad)),
          camera(v.position) {}

    Vec2 operator()(Vec2 world) const {
        const Vec2 d = world - camera;
        const Vec2 rel{d.x * c - d.y * s, d.x * s + d.y * c};
        return {centre.x + rel.x * ppu, centre.y - rel.y * ppu};
    }
};

// Orders by draw order, then far to near so that nearer things blend over farther ones. Creation
// order and material index settle ties, because std::sort promises nothing about equal items and
// overlapping ones could otherwise swap between frames.
bool itemBefore(const DrawItem& a, const DrawItem& b) {
    if (a.drawOrder != b.drawOrder)
        return a.drawOrder < b.drawOrder;
    if (a.depth != b.depth)
        return a.depth > b.depth;  // farther first
    if (a.creationOrder != b.creationOrder)
        return a.creationOrder < b.creationOrder;
    return a.materialIndex < b.materialIndex;
}

}  // namespace

void DrawList::clear() {
    m_items.clear();
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    m_sprites.clear();
    m_lights.clear();
    m_culled = 0;
}

void DrawList::build(const RenderRegistry& registry, const CameraView& view, uint32_t cullingMask,
                     const LightingSetup& lighting) {
    clear();
    collectLights(registry, view, lighting);
    collectItems(registry, view, cullingMask);
    std::sort(m_items.begin(), m_items.end(), itemBefore);
    for (const DrawItem& item : m_items) {
        if (item.source->renderKind() == RenderKind::Mesh)
            emitMesh(item, view, lighting);
        else
            emitParticles(item, view, lighting);
    }
}

void DrawList::collectLights(const RenderRegistry& registry, const CameraView& view,
                             const LightingSetup& lighting) {
    if (!lighting.enabled || lighting.maxLights <= 0)
        return;
    const Bounds visible = view.visibleBounds();
    for (RenderComponent* c : registry.list(RenderKind::Light)) {
        const auto* light = static_cast<const Light*>(c);
        if (light->range() <= 0.0f || light->intensity() <= 0.0f)
            continue;
        const Vec3 p = light->transform().position();
        Bounds reach;
        // The box has no thickness in z, which is enough because reach is compared in x and y
        // only.
        reach.add(p - Vec3{light->range(), light->range(), 0.0f});
        reach.add(p + Vec3{light->range(), light->range(), 0.0f});
        if (!reach.overlapsXY(visible))
            continue;
        m_lights.push_back({p, light->color(), light->range(), light->intensity(),
                            (p.xy() - view.position).sqrMagnitude(), reach});
    }
    // lightsReaching gives each light one bit of a 32-bit mask, so kMaxLights must not go above
    // 32.
    const int keep = std::min(lighting.maxLights, kMaxLights);
    if (static_cast<int>(m_lights.size()) > keep) {
        // Keeps the lights nearest the centre of the view. Only the first `keep` places need
        // sorting, and squared distances give the same order without square roots.
        std::partial_sort(m_lights.begin(), m_lights.begin() + keep, m_lights.end(),
                          [](const LightSample& a, const LightSample& b) {
                              return a.sqrDistanceToView < b.sqrDistanceToView;
                          });
        m_lights.resize(static_cast<size_t>(keep));
    }
}

// Bit i stands for m_lights[i], so the light list must stay as it is from here until the last item
// has been emitted.
uint32_t DrawList::lightsReaching(const Bounds& worldBounds) const {
    uint32_t mask = 0;
    for (size_t i = 0; i < m_lights.size(); ++i)
        if (m_lights[i].reach.overlapsXY(worldBounds))
            mask |= 1u << i;
    return mask;
}

void DrawList::collectItems(const RenderRegistry& registry, const CameraView& view, uint32_t cullingMask) {
    auto inMask = [cullingMask](int layer) {
        return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u);
    };

    for (RenderComponent* c : registry.list(RenderKind::Mesh)) {
        auto* r = static_cast<MeshRenderer*>(c);
        const Mesh* mesh = r->mesh().get();
        // Hidden or empty renderers and masked layers are passed over without being counted;
        // m_culled counts only what lies outside the view.
        if (!r->visible() || !mesh || r->materials().empty() || !inMask(r->gameObject().layer()))
            continue;
        const Affine a = affineOf(r->transform());
        const Bounds worldBounds = transformBounds(mesh->bounds(), a);
        if (!view.sees(worldBounds)) {
            ++m_culled;
            continue;
        }
        const uint32_t lights = lightsReaching(worldBounds);
        const int materials = static_cast<int>(r->materials().size());
        // Each material becomes its own item because its drawOrder may place it elsewhere in the
        // sorted list. The index m also picks the sub-mesh in emitMesh.
        for (int m = 0; m < materials; ++m)
            m_items.push_back({r->materials()[static_cast<size_t>(m)].drawOrder, a.origin.z,
                               r->creationOrder(), m, r, a, lights});
    }

    for (RenderComponent* c : registry.list(RenderKind::Particles)) {
        auto* ps = static_cast<ParticleSystem*>(c);
        if (ps->particleCount() == 0 || !inMask(ps->gameObject().layer()))
            continue;
        const Affine a = affineOf(ps->transform());
        const bool local = ps->settings().space == SimulationSpace::Local;
        Bounds b;
        const Particle* p = ps->particles();
        float biggest = 0.0f;
        for (int i = 0; i < ps->particleCount(); ++i) {
            // Local particles are stored relative to their object and have to be transformed; the
            // others are already in world space.
            b.add(local ? a.apply(p[i].position) : p[i].position);
            biggest = std::max(biggest, ps->sizeOf(p[i]));
        }
        // The box so far holds only particle centres. It grows by the full size of the biggest
        // particle, twice the half size a quad reaches, so a system is not culled while an edge
        // still shows.
        const float margin = biggest * (local ? std::max(a.ax.magnitude(), 1e-6f) : 1.0f);
        b.add(b.min - Vec3{margin, margin, 0.0f});
        b.add(b.max + Vec3{margin, margin, 0.0f});
        if (!view.sees(b)) {
            ++m_culled;
            continue;
        }
        m_items.push_back(
            {ps->material().drawOrder, a.origin.z, ps->creationOrder(), 0, ps, a, lightsReaching(b)});
    }
}

Color DrawList::lightAt(Vec3 world, const LightingSetup& lighting, uint32_t lightMask) const {
    Color sum = lighting.ambient;
    // Only the lights that reach the item: most terrain pieces of a view are lit by none or one.
    for (uint32_t rest = lightMask; rest != 0; rest &= rest - 1) {
        // Takes the lowest set bit, which the loop step then clears: mask 10, binary 1010, visits
        // light 1 and then light 3.
        const LightSample& l = m_lights[static_cast<size_t>(std::countr_zero(rest))];
        const float sq = (world - l.position).sqrMagnitude();
        // Comparing squares avoids a root for lights out of range, and keeps t below above zero.
        if (sq >= l.range * l.range)
            continue;
        // The falloff is quadratic and reaches zero at the range without a step: at half the range
        // t is 0.5, so a quarter of the intensity is added.
        const float t = 1.0f - std::sqrt(sq) / l.range;
        const float k = t * t * l.intensity;
        sum.r += l.color.r * k;
        sum.g += l.color.g * k;
        sum.b += l.color.b * k;
    }
    // The sum is capped at 1, so light can bring out a surface's own colour but not brighten it
    // further. Callers keep their own alpha.
    return {std::min(sum.r, 1.0f), std::min(sum.g, 1.0f), std::min(sum.b, 1.0f), 1.0f};
}

// Expects the item's indices to be already appended from firstIndex on. They extend the last batch
// when texture and blend match and the ranges touch. Earlier batches are not considered, since
// joining one would draw the item too soon. An item that added no indices makes no batch.
void DrawList::appendBatch(const Material& material, int firstIndex) {
    const int count = static_cast<int>(m_indices.size()) - firstIndex;
    if (count <= 0)
        return;
    const Texture* texture = material.texture.get();
    if (!m_batches.empty()) {
        DrawBatch& last = m_batches.back();
        if (last.texture == texture && last.blend == material.blend &&
            last.firstIndex + last.indexCount == firstIndex) {
            last.indexCount += count;
            return;
        }
    }
    m_batches.push_back({texture, material.blend, firstIndex, count});
}

void DrawList::emitMesh(const DrawItem& item, const CameraView& view, const LightingSetup& lighting) {
    const auto* r = static_cast<const MeshRenderer*>(item.source);
    const Mesh& mesh = *r->mesh();
    const Material& material = r->materials()[static_cast<size_t>(item.materialIndex)];
    if (material.color.a <= 0.0f)
        return;
    const SubMesh sub = mesh.subMesh(item.materialIndex);
    if (sub.indexCount <= 0)
        return;
    const ScreenMap toScreen(view);
    const bool lit = material.lit && lighting.enabled;
    const bool hasColors = mesh.colors.size() == mesh.vertices.size();
    const bool hasUvs = mesh.uvs.size() == mesh.vertices.size();
    const uint32_t vertexCount = static_cast<uint32_t>(mesh.vertices.size());
    // A textured mesh without uvs gets the texture stretched over its bounds (one uv for every
    // vertex would draw nothing on the software renderer).
    const Bounds& b = mesh.bounds();
    // A mesh with no width or height divides by 1, which gives uv 0 instead of a division by zero.
    const float spanX = b.max.x - b.min.x > 1e-6f ? b.max.x - b.min.x : 1.0f;
    const float spanY = b.max.y - b.min.y > 1e-6f ? b.max.y - b.min.y : 1.0f;
    auto planarUv = [&](Vec3 p) { return Vec2{(p.x - b.min.x) / spanX, (p.y - b.min.y) / spanY}; };

    // The sub-mesh's triangles reference vertices anywhere in the mesh; copy them all once
    // (meshes here are small) and offset the indices.
    const int base = static_cast<int>(m_vertices.size());
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const Vec3 w = item.affine.apply(mesh.vertices[i]);
        const Vec2 s = toScreen(w.xy());
        // Vertex colours count only when there is one for each vertex; otherwise the material's
        // colour is used alone.
        Color c = hasColors ? mesh.colors[i] * material.color : material.color;
        if (lit) {
            const Color l = lightAt(w, lighting, item.lightMask);
            c = {c.r * l.r, c.g * l.g, c.b * l.b, c.a};
        }
        const Vec2 uv = hasUvs ? mesh.uvs[i] : planarUv(mesh.vertices[i]);
        // v is turned over because mesh uvs count from the bottom and the emitted ones from the
        // top: 0.25 becomes 0.75. The clamp means a uv outside 0..1 takes the texture's edge and
        // does not repeat it.
        m_vertices.push_back({s.x, s.y, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a),
                              clamp(uv.x, 0.0f, 1.0f), 1.0f - clamp(uv.y, 0.0f, 1.0f)});
    }
    const int firstIndex = static_cast<int>(m_indices.size());
    for (int i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; i += 3) {
        const uint32_t a = mesh.indices[static_cast<size_t>(i)];
        const uint32_t b = mesh.indices[static_cast<size_t>(i + 1)];
        const uint32_t c = mesh.indices[static_cast<size_t>(i + 2)];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;  // a bad triangle is skipped
        m_indices.push_back(base + static_cast<int>(a));
        m_indices.push_back(base + static_cast<int>(b));
        m_indices.push_back(base + static_cast<int>(c));
    }
    appendBatch(material, firstIndex);
}

void DrawList::emitParticles(const DrawItem& item, const CameraView& view, const LightingSetup& lighting) {
    const auto* ps = static_cast<const ParticleSystem*>(item.source);
    const Material& material = ps->material();
    const ScreenMap toScreen(view);
    const bool local = ps->settings().space == SimulationSpace::Local;
    // Only the length of the x axis scales particles, so an unevenly scaled object still gets
    // square ones.
    const float scale = local ? item.affine.ax.magnitude() : 1.0f;
    const bool lit = material.lit && lighting.enabled;
    const int firstIndex = static_cast<int>(m_indices.size());
    const Particle* p = ps->particles();
    for (int i = 0; i < ps->particleCount(); ++i) {
        const Vec3 w = local ? item.affine.apply(p[i].position) : p[i].position;
        // The box test accepted the system as a whole; single particles can still lie outside the
        // depth range.
        if (w.z < view.nearZ || w.z > view.farZ)
            continue;
        const Vec2 s = toScreen(w.xy());
        // Half the quad's side in pixels: size 2 at scale 1 and 72 pixels per unit gives 72.
        const float half = ps->sizeOf(p[i]) * scale * toScreen.ppu * 0.5f;
        Color c = ps->colorOf(p[i]) * material.color;
        if (lit) {
            const Color l = lightAt(w, lighting, item.lightMask);
            c = {c.r * l.r, c.g * l.g, c.b * l.b, c.a};
        }
        const uint8_t r = toByte(c.r), g = toByte(c.g), b = toByte(c.b), a = toByte(c.a);
        const int base = static_cast<int>(m_vertices.size());
        // Corners run bottom left, bottom right, top right, top left. Screen y grows downwards, so
        // the bottom is s.y + half, with v = 1. The object's and camera's turns move the centre
        // only, so the quads stay upright.
        m_vertices.push_back({s.x - half, s.y + half, r, g, b, a, 0.0f, 1.0f});
        m_vertices.push_back({s.x + half, s.y + half, r, g, b, a, 1.0f, 1.0f});
        m_vertices.push_back({s.x + half, s.y - half, r, g, b, a, 1.0f, 0.0f});
        m_vertices.push_back({s.x - half, s.y - half, r, g, b, a, 0.0f, 0.0f});
        // Two triangles share the diagonal from corner 0 to corner 2, so four vertices serve six
        // indices.
        for (int k : {0, 1, 2, 0, 2, 3})
            m_indices.push_back(base + k);
    }
    // The whole system goes in as one range, so its particles draw in their stored order, not by
    // depth.
    appendBatch(material, firstIndex);
}

}  // namespace engine
