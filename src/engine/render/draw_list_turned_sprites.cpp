// SDL's software renderer takes two triangles that share a diagonal, cover a screen-aligned
// rectangle and have one colour for a sprite: it copies the texture from the uv of one
// corner to the uv of the opposite corner. That can mirror a texture but never turn it, so a
// texture turned a quarter (a display drawn sideways) came out mirrored and stretched. Such
// pairs are found here and drawn as turned copies instead.
#include <cmath>

#include "engine/render/draw_list.h"

namespace engine {
namespace {

constexpr float kPixelTolerance = 1e-3f;
constexpr float kUvTolerance = 1e-5f;

bool near(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance;
}

bool sameColour(const DrawVertex& a, const DrawVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The pair of triangles (prev, cur) as a quarter-turned sprite, when it is one.
bool turnedSprite(const std::vector<DrawVertex>& vertices, const int* prev, const int* cur,
                  TurnedSprite& out) {
    int shared[2] = {-1, -1};
    int sharedCount = 0;
    int prevOnly = -1;
    for (int k = 0; k < 3; ++k) {
        if (prev[k] == cur[0] || prev[k] == cur[1] || prev[k] == cur[2]) {
            if (sharedCount < 2)
                shared[sharedCount] = prev[k];
            ++sharedCount;
        } else {
            prevOnly = prev[k];
        }
    }
    if (sharedCount != 2)
        return false;
    int curOnly = -1;
    for (int k = 0; k < 3; ++k)
        if (cur[k] != shared[0] && cur[k] != shared[1])
            curOnly = cur[k];
    const int ids[4] = {shared[0], shared[1], prevOnly, curOnly};
    const DrawVertex* v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = &vertices[static_cast<size_t>(ids[k])];
    for (int k = 1; k < 4; ++k)
        if (!sameColour(*v[0], *v[k]))
            return false;  // not a sprite to SDL either: its triangles are drawn right

    float minX = v[0]->x, maxX = v[0]->x, minY = v[0]->y, maxY = v[0]->y;
    for (const DrawVertex* p : v) {
        minX = std::fmin(minX, p->x);
        maxX = std::fmax(maxX, p->x);
        minY = std::fmin(minY, p->y);
        maxY = std::fmax(maxY, p->y);
    }
    if (maxX - minX <= kPixelTolerance || maxY - minY <= kPixelTolerance)
        return false;
    // Corners by place: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    const DrawVertex* corner[4] = {nullptr, nullptr, nullptr, nullptr};
    int cornerOf[4] = {};
    for (int k = 0; k < 4; ++k) {
        const bool left = near(v[k]->x, minX, kPixelTolerance);
        const bool right = near(v[k]->x, maxX, kPixelTolerance);
        const bool top = near(v[k]->y, minY, kPixelTolerance);
        const bool bottom = near(v[k]->y, maxY, kPixelTolerance);
        if (!(left || right) || !(top || bottom))
            return false;
        const int c = (right ? 1 : 0) + (bottom ? 2 : 0);
        if (corner[c])
            return false;
        corner[c] = v[k];
        cornerOf[k] = c;
    }
    if (cornerOf[0] + cornerOf[1] != 3)
        return false;  // the shared edge is a side, not the diagonal: not one rectangle

    const DrawVertex &tl = *corner[0], &tr = *corner[1], &bl = *corner[2], &br = *corner[3];
    // Turned a quarter: across the screen only v changes, down it only u.
    const bool turned = near(tl.u, tr.u, kUvTolerance) && near(bl.u, br.u, kUvTolerance) &&
                        near(tl.v, bl.v, kUvTolerance) && near(tr.v, br.v, kUvTolerance) &&
                        !near(tl.u, bl.u, kUvTolerance) && !near(tl.v, tr.v, kUvTolerance);
    if (!turned)
        return false;
    const bool vGrowsRight = tr.v > tl.v;
    const bool uGrowsDown = bl.u > tl.u;
    // Clockwise a quarter, the image's top runs down the right side: right is up the image
    // and down is across it. Mirrored across first, u runs the other way.
    out.clockwiseDegrees = vGrowsRight ? 270.0f : 90.0f;
    out.mirrored = vGrowsRight == uGrowsDown;
    out.centreX = (minX + maxX) * 0.5f;
    out.centreY = (minY + maxY) * 0.5f;
    out.width = maxY - minY;
    out.height = maxX - minX;
    out.u0 = std::fmin(tl.u, bl.u);
    out.u1 = std::fmax(tl.u, bl.u);
    out.v0 = std::fmin(tl.v, tr.v);
    out.v1 = std::fmax(tl.v, tr.v);
    out.r = tl.r;
    out.g = tl.g;
    out.b = tl.b;
    out.a = tl.a;
    return true;
}

}  // namespace

void DrawList::extractTurnedSprites() {
    m_batchScratch.clear();
    bool found = false;
    for (const DrawBatch& batch : m_batches) {
        if (!batch.texture || batch.sprite >= 0) {
            m_batchScratch.push_back(batch);
            continue;
        }
        const int end = batch.firstIndex + batch.indexCount;
        int runStart = batch.firstIndex;
        for (int cur = batch.firstIndex + 3; cur + 3 <= end; cur += 3) {
            TurnedSprite sprite;
            if (!turnedSprite(m_vertices, &m_indices[static_cast<size_t>(cur - 3)],
                              &m_indices[static_cast<size_t>(cur)], sprite))
                continue;
            found = true;
            if (cur - 3 > runStart)
                m_batchScratch.push_back({batch.texture, batch.blend, runStart, cur - 3 - runStart, -1});
            m_sprites.push_back(sprite);
            m_batchScratch.push_back(
                {batch.texture, batch.blend, cur + 3, 0, static_cast<int>(m_sprites.size()) - 1});
            runStart = cur + 3;
            cur += 3;  // both triangles are used up
        }
        if (end > runStart)
            m_batchScratch.push_back({batch.texture, batch.blend, runStart, end - runStart, -1});
    }
    if (found)
        m_batches.swap(m_batchScratch);
}

}  // namespace engine
