/*
 * Builds one view's plates and stars around its background camera and keeps them around it as it
 * moves. start waits a frame, then beginWork either retires the manager as a zombie or builds
 * everything through SetMaterial and joins sm_instances, the list that the static requests walk.
 * After that frameStep does the work: it fits the camera, serves a pending reposition, rebuilds on
 * a changed look or star count, and wraps what was left behind. m_materialID selects the look for
 * plates and stars alike, so it has to be set before either is rebuilt.
 */
#include "presentation/script_background_manager.h"

#include <algorithm>
#include <cmath>

#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "players/script_save_game_manager.h"
#include "screens/play_type_selection_state.h"

namespace {

// The additive stars come one step after the opaque plates, which would otherwise paint over them.
constexpr int kPlateDrawOrder = -200;
constexpr int kStarDrawOrder = -199;
// A star is one small triangle: at a few pixels it reads as a point of light, and a software
// renderer sets up half as many triangles as for a diamond.
constexpr size_t kStarCorners = 3;
// Corner offsets in units of half the star's size: with a half size of 10 the triangle is 20 wide
// and 17.5 tall.
constexpr engine::Vec2 kStarShape[kStarCorners] = {{0.0f, 1.15f}, {-1.0f, -0.6f}, {1.0f, -0.6f}};

// Dims the tint by depth through its colour channels and leaves alpha at 1. With the default range
// of 0.5 to 1, material 0 keeps full brightness, material 2 (depth 0.4) gets 0.8 and material 5
// gets 0.5. The max keeps the modulo from dividing by zero when a look has no tints.
engine::Color starColor(const background_looks::StarLook& look, const scriptBackgroundStar& star,
                        float colorMin, float colorMax) {
    const engine::Color tint = look.tints[static_cast<size_t>(star.m_tint % std::max(1, look.tintCount))];
    const float k = engine::lerp(colorMax, colorMin, star.MaterialDepth());
    return {tint.r * k, tint.g * k, tint.b * k, 1.0f};
}

}  // namespace

// Prepares a texture for every look up front, so a change of look only has to pick another index.
std::shared_ptr<BackgroundTemplates> BackgroundTemplates::Make() {
    auto t = std::make_shared<BackgroundTemplates>();
    t->m_plate =
        engine::Mesh::makeQuad(scriptBackgroundManager::PLATE_SIZE, scriptBackgroundManager::PLATE_SIZE);
    for (int look = 0; look < background_looks::LOOKS; ++look)
        t->m_plateTextures[static_cast<size_t>(look)] = background_looks::MakePlateTexture(look);
    return t;
}

// ---------------------------------------------------------------- start and end

void scriptBackgroundManager::start() {
    // The seed depends on the slot alone, so each slot has its own star layout and repeats it from
    // run to run.
    m_random.setSeed(0xB4C6u + static_cast<uint64_t>(m_iD) * 7919u);
    // One frame later, when the play setup has said how many pilots sit at this device.
    startRoutine([](scriptBackgroundManager& self) -> engine::Routine {
        co_await engine::NextFrame{};
        self.beginWork();
    }(*this));
}

// Slot numbers start at 0, so with two local players managers 0 and 1 work and 2 becomes a zombie.
// The clamp counts at least one player, which keeps slot 0 working even when the count is still 0,
// as long as it has a camera.
void scriptBackgroundManager::beginWork() {
    const int locals =
        std::clamp(PlayTypeSelectionState::sm_localPlayerCount, 1, PlayTypeSelectionState::LOCAL_SLOTS);
    if (m_iD >= locals || !m_camera) {
        m_zombie = true;
        m_starsCount = 0;
        return;
    }
    // Templates assigned beforehand are kept, which lets several managers share one set.
    if (!m_templates)
        m_templates = BackgroundTemplates::Make();
    // The unscaled count is kept because each recount starts from it; scaling m_starsCount again
    // would shrink the field a little more with every change of quality.
    m_starsCountInit = m_starsCount;
    m_starsCount = CalculateStarsCount(m_starsCountInit);
    // The camera must have its size before SetMaterial, since the stars are spread over the
    // rectangle it shows.
    fitCamera();
    m_cameraOldPosition = m_camera->transform().position();
    SetMaterial(GetMaterialID());
    // frameStep returns at once unless m_working is set, so the flag comes first. The zero time
    // step lays things out without any menu drift.
    m_working = true;
    frameStep(0.0f);
    sm_instances.push_back(this);
}

// Puts a manager back on the list after it was disabled. Before beginWork has finished m_working
// is false and nothing is added here; the search prevents a double entry, which would make each
// static request run twice.
void scriptBackgroundManager::onEnable() {
    if (m_working && !m_zombie && !m_dying &&
        std::find(sm_instances.begin(), sm_instances.end(), this) == sm_instances.end())
        sm_instances.push_back(this);
}

void scriptBackgroundManager::onDisable() {
    leaveInstances();
}

void scriptBackgroundManager::onDestroy() {
    // Stops frameStep and keeps a late onEnable from listing a dying object again.
    m_dying = true;
    leaveInstances();
}

// Erasing an absent entry does nothing, so disabling and then destroying may both come through
// here.
void scriptBackgroundManager::leaveInstances() {
    std::erase(sm_instances, this);
}

// ---------------------------------------------------------------- pause

void scriptBackgroundManager::Pause() {
    // frameStep stops too and m_cameraOldPosition keeps its value, so a camera placed far away
    // during the pause still counts as a jump on the first step afterwards.
    m_paused = true;
    if (m_camera)
        m_camera->setActive(false);
}

void scriptBackgroundManager::UnPause() {
    m_paused = false;
    if (m_camera)
        m_camera->setActive(true);
}

// Only raises a flag, so several requests before the next step cost one layout. A paused manager
// keeps the flag until it runs again.
void scriptBackgroundManager::RepositionAll() {
    for (scriptBackgroundManager* m : sm_instances)
        m->m_reposition = true;
}

// Unlike RepositionAll this rebuilds at once, in paused managers too.
void scriptBackgroundManager::RecreateStars() {
    for (scriptBackgroundManager* m : sm_instances)
        m->RecreateStars(true);
}

// ---------------------------------------------------------------- looks

int scriptBackgroundManager::GetMaterialID() const {
    // frameStep compares this with m_materialID, so changing the flag or the level's index is
    // enough to trigger a rebuild.
    return m_forceMenuBackground ? MENU_BACKGROUND_ID : scriptEditorController::sm_backgroundID;
}

void scriptBackgroundManager::SetMaterial(int id) {
    // Stored first, because LookInUse derives the look from it here and in both rebuilds below.
    m_materialID = id;
    const background_looks::Look& look = background_looks::GetLook(LookInUse());
    if (engine::Camera* c = camera())
        c->setBackgroundColor(look.clearColor);
    if (engine::Camera* lit = m_litCamera ? m_litCamera->getComponent<engine::Camera>() : nullptr)
        lit->setAmbient(look.ambient);
    RecreateBackground();
    RecreateStars(false);
}

int scriptBackgroundManager::CalculateStarsCount(int max) const {
    if (m_disableStars || !scriptSaveGameManager::sm_backgroundStars)
        return 0;
    // The fraction is cut off: 25 stars at a multiplier of 0.25 give 6.
    return static_cast<int>(static_cast<float>(max) * scriptSaveGameManager::GetStarsMultiplier());
}

engine::Vec2 scriptBackgroundManager::GetStarRectangle() const {
    const engine::Camera* c = camera();
    if (!c)
        return {};
    const engine::Bounds b = c->view().visibleBounds();
    return {b.max.x - b.min.x, b.max.y - b.min.y};
}

// A viewport 720 pixels tall shows 2160 units, so the half-height is 1080. The max keeps the size
// above zero for an empty viewport.
float scriptBackgroundManager::OrthographicSizeFor(int viewportPixelHeight) {
    return static_cast<float>(std::max(1, viewportPixelHeight)) * UNITS_PER_PIXEL * 0.5f;
}

// Null when the object is gone or carries no Camera, so callers have to check.
engine::Camera* scriptBackgroundManager::camera() const {
    return m_camera ? m_camera->getComponent<engine::Camera>() : nullptr;
}

void scriptBackgroundManager::fitCamera() {
    if (engine::Camera* c = camera())
        c->setOrthographicSize(OrthographicSizeFor(c->pixelRect().h));
}

// ---------------------------------------------------------------- plates

void scriptBackgroundManager::destroyPlates() {
    // Destroyed immediately, so old and new plates never share a frame during a rebuild.
    for (engine::Ref<engine::GameObject>& plate : m_plates)
        if (plate)
            engine().destroyImmediate(plate.get());
    m_plates.clear();
}

void scriptBackgroundManager::RecreateBackground() {
    destroyPlates();
    if (!m_templates)
        return;
    // LookInUse gives -1 before the first build, which must not reach the array as an index.
    const int look = std::max(0, LookInUse());
    engine::Material material = engine::Material::unlit(kPlateDrawOrder, engine::BlendMode::Opaque);
    material.texture = m_templates->m_plateTextures[static_cast<size_t>(look)];
    m_plates.reserve(PLATES);
    for (int i = 0; i < PLATES; ++i) {
        engine::GameObject& plate = engine().createObject("BackgroundPlate", &gameObject());
        plate.setTag(gameObject().tag());
        plate.setLayer(LayerFor(m_iD));
        plate.addComponent<engine::MeshRenderer>(m_templates->m_plate, material);
        m_plates.emplace_back(&plate);
    }
    RepositionBackground();
    // The plates always cover the view, so painting it first would only cost a fill.
    if (engine::Camera* c = camera())
        c->setClearMode(m_plates.empty() ? engine::ClearMode::SolidColor : engine::ClearMode::None);
}

// Lays the grid on multiples of PLATE_SIZE near the camera. At x = 5000 baseX is 2 and the columns
// run from -2000 to 10000; the uneven rest is left to wrapPlates.
void scriptBackgroundManager::RepositionBackground() {
    if (!m_camera)
        return;
    const engine::Vec3 c = m_camera->transform().position();
    const int baseX = static_cast<int>(c.x / PLATE_SIZE);
    const int baseY = static_cast<int>(c.y / PLATE_SIZE);
    for (size_t k = 0; k < m_plates.size(); ++k) {
        if (!m_plates[k])
            continue;
        // Plate 24 has i = 3 and j = 3 and lands on the base position, the middle of the grid.
        const int i = static_cast<int>(k) / PLATE_ROWS, j = static_cast<int>(k) % PLATE_ROWS;
        m_plates[k]->transform().setPosition({static_cast<float>(baseX + j - 3) * PLATE_SIZE,
                                              static_cast<float>(baseY + i - 3) * PLATE_SIZE,
                                              c.z + PLATE_DEPTH});
        m_plates[k]->transform().setRotation(0.0f);
    }
}

// Moves a plate at most once per axis and call, which is enough because frameStep lays the grid
// out anew after larger jumps. A plate 6500 units to the left ends up 5500 to the right; the step
// is six whole plates, so the grid stays aligned.
void scriptBackgroundManager::wrapPlates(engine::Vec3 c) {
    for (engine::Ref<engine::GameObject>& plate : m_plates) {
        if (!plate)
            continue;
        engine::Transform& t = plate->transform();
        engine::Vec3 p = t.position();
        const engine::Vec3 before = p;
        if (p.x - c.x < -PLATE_WRAP_LIMIT)
            p.x += PLATE_WRAP;
        else if (p.x - c.x > PLATE_WRAP_LIMIT)
            p.x -= PLATE_WRAP;
        if (p.y - c.y < -PLATE_WRAP_LIMIT)
            p.y += PLATE_WRAP;
        else if (p.y - c.y > PLATE_WRAP_LIMIT)
            p.y -= PLATE_WRAP;
        if (p.x != before.x || p.y != before.y)
            t.setPosition(p);
    }
}

// ---------------------------------------------------------------- stars

void scriptBackgroundManager::RecreateStars(bool initCount) {
    if (initCount)
        m_starsCount = CalculateStarsCount(m_starsCountInit);
    // The old field goes completely before the early return, so with no stars wanted m_stars is
    // empty and the wrap and reposition steps do nothing.
    if (m_starField)
        engine().destroyImmediate(m_starField.get());
    m_starField.reset();
    m_stars.clear();
    m_starMesh.reset();
    if (m_zombie || m_starsCount <= 0)
        return;
    const background_looks::StarLook& look = background_looks::GetLook(std::max(0, LookInUse())).stars;
    m_stars.resize(static_cast<size_t>(m_starsCount));
    // Tints are dealt out in turn, so each gets an almost equal share of the stars.
    for (size_t i = 0; i < m_stars.size(); ++i)
        m_stars[i].m_tint = static_cast<int>(i) % std::max(1, look.tintCount);
    m_starMesh = std::make_shared<engine::Mesh>();
    // Stars share no vertices: star 10 owns entries 30 to 32 in all three arrays, which lets
    // writeStar update one star alone.
    m_starMesh->vertices.resize(m_stars.size() * kStarCorners);
    m_starMesh->colors.resize(m_stars.size() * kStarCorners);
    m_starMesh->indices.resize(m_stars.size() * kStarCorners);
    for (size_t i = 0; i < m_starMesh->indices.size(); ++i)
        m_starMesh->indices[i] = static_cast<uint32_t>(i);
    engine::GameObject& field = engine().createObject("BackgroundStars", &gameObject());
    field.setTag(gameObject().tag());
    field.setLayer(LayerFor(m_iD));
    field.addComponent<engine::MeshRenderer>(
        m_starMesh, engine::Material::unlit(kStarDrawOrder, engine::BlendMode::Additive));
    m_starField = &field;
    RepositionStars();
}

void scriptBackgroundManager::RepositionStars() {
    if (!m_camera || m_stars.empty())
        return;
    const engine::Vec3 c = m_camera->transform().position();
    const engine::Vec2 rect = GetStarRectangle();
    // Half the view plus the margin: a rectangle 5760 wide gives 3080 to either side of the
    // camera.
    const float a = rect.x * 0.5f + m_marginal, b = rect.y * 0.5f + m_marginal;
    for (size_t i = 0; i < m_stars.size(); ++i) {
        scriptBackgroundStar& star = m_stars[i];
        const float x = c.x + m_random.range(-a, a);
        const float y = c.y + m_random.range(-b, b);
        const float r = m_random.value();
        star.m_position = {x, y, c.z + m_starsMinZ + (1.0f - r) * (m_starsMaxZ - m_starsMinZ)};
        // The material sets both size and brightness; r = 0.5 picks material 3. It must be chosen
        // before writeStar reads it.
        star.SetMaterial(r);
        writeStar(i);
    }
    // The vertices hold world positions, so the field object has to sit at the origin although it
    // is a child of the manager.
    if (m_starField)
        m_starField->transform().setPosition({0.0f, 0.0f, 0.0f});
    m_starMesh->recalculateBounds();
}

// Copies one star's place, size and colour into its three vertices. Sizes of 20 near and 10 far
// would give material 2 a size of 16, so a half of 8. The caller recalculates the mesh bounds
// afterwards.
void scriptBackgroundManager::writeStar(size_t i) {
    const background_looks::StarLook& look = background_looks::GetLook(std::max(0, LookInUse())).stars;
    const scriptBackgroundStar& star = m_stars[i];
    const float half = 0.5f * engine::lerp(look.sizeNear, look.sizeFar, star.MaterialDepth());
    const engine::Vec3 p = star.m_position;
    engine::Vec3* v = &m_starMesh->vertices[i * kStarCorners];
    for (size_t k = 0; k < kStarCorners; ++k)
        v[k] = {p.x + kStarShape[k].x * half, p.y + kStarShape[k].y * half, p.z};
    const engine::Color color = starColor(look, star, m_starsColorMin, m_starsColorMax);
    std::fill_n(&m_starMesh->colors[i * kStarCorners], kStarCorners, color);
}

// Shifts a star by the full span, so it keeps its overshoot: with a = 3080, one at -3100 from the
// camera reappears at 3060, still in the margin outside the view. Its tint and material stay the
// same.
void scriptBackgroundManager::wrapStars(engine::Vec3 c) {
    if (m_stars.empty())
        return;
    const engine::Vec2 rect = GetStarRectangle();
    const float a = rect.x * 0.5f + m_marginal, b = rect.y * 0.5f + m_marginal;
    bool moved = false;
    for (size_t i = 0; i < m_stars.size(); ++i) {
        engine::Vec3& p = m_stars[i].m_position;
        const engine::Vec3 before = p;
        if (p.x - c.x < -a)
            p.x += 2.0f * a;
        else if (p.x - c.x > a)
            p.x -= 2.0f * a;
        if (p.y - c.y < -b)
            p.y += 2.0f * b;
        else if (p.y - c.y > b)
            p.y -= 2.0f * b;
        if (p.x != before.x || p.y != before.y) {
            writeStar(i);
            moved = true;
        }
    }
    // Once after the loop, and only when a vertex changed.
    if (moved)
        m_starMesh->recalculateBounds();
}

// ---------------------------------------------------------------- each frame

void scriptBackgroundManager::update() {
    frameStep(engine().clock().deltaTime);
}

void scriptBackgroundManager::frameStep(float dt) {
    if (!m_working || m_zombie || m_dying || m_paused || !m_camera)
        return;
    fitCamera();
    if (m_reposition) {
        m_reposition = false;
        RepositionBackground();
        RepositionStars();
    }
    // Drifts before the position is read, so this frame's wrapping already counts the movement.
    if (m_forceMenuBackground)
        m_camera->transform().translate({MENU_DRIFT_SPEED * dt, 0.0f, 0.0f});
    const engine::Vec3 c = m_camera->transform().position();
    const engine::Vec3 d = c - m_cameraOldPosition;
    m_cameraOldPosition = c;
    // A new look rebuilds plates and stars around the camera, so it needs no jump test. If the
    // star count changed as well, the next step notices it.
    if (GetMaterialID() != m_materialID) {
        SetMaterial(GetMaterialID());
    } else if (CalculateStarsCount(m_starsCountInit) != m_starsCount) {
        RecreateStars(true);
    } else if (std::fabs(d.x) > CAMERA_JUMP || std::fabs(d.y) > CAMERA_JUMP) {
        RepositionBackground();
        RepositionStars();
    }
    // Plates and stars keep their world places (that is the parallax); only the ones that
    // fell behind move.
    wrapPlates(c);
    // Stars are tested on every third step; the margin hides those that wait a little longer.
    if (++m_starMoveTestSkipper >= 3) {
        m_starMoveTestSkipper = 0;
        wrapStars(c);
    }
}
