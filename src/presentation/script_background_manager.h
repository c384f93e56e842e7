#pragma once
// The scrolling backdrop of one player's view: 49 textured plates in a 7 x 7 grid and a field
// of stars, seen by the slot's background camera (which the match moves at 0.3 times the play
// camera for parallax). The scene holds one manager per local view slot, numbered by m_iD;
// one whose slot has no local player becomes a zombie and draws nothing.
//
// Plates and stars stay put in the world while the camera moves; a plate that falls more than
// three plates behind jumps six ahead, and every third frame a star that left the view's
// rectangle (plus a margin) re-enters at the other side. The look follows the level's
// background index and the stars follow the stars setting and the graphics quality, so
// either change rebuilds them.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/core/random.h"
#include "presentation/background_looks.h"
#include "presentation/script_background_star.h"

namespace engine {
class Camera;
class GameObject;
class Mesh;
class MeshRenderer;
class Texture;
}  // namespace engine

// What every manager of a scene shares: the plate mesh and the (lazily drawn) plate textures.
struct BackgroundTemplates {
    std::shared_ptr<engine::Mesh> m_plate;
    std::array<std::shared_ptr<engine::Texture>, background_looks::LOOKS> m_plateTextures;

    static std::shared_ptr<BackgroundTemplates> Make();
};

class scriptBackgroundManager : public engine::Component {
public:
    static constexpr float BACKGROUND_CAMERA_SPEED = 0.3f;
    static constexpr int MENU_BACKGROUND_ID = 1000;
    static constexpr int PLATE_ROWS = 7;
    static constexpr int PLATES = PLATE_ROWS * PLATE_ROWS;
    static constexpr float PLATE_SIZE = 2000.0f;
    static constexpr float PLATE_DEPTH = 2000.0f;  // beyond the camera
    static constexpr float PLATE_WRAP_LIMIT = 6000.0f;
    static constexpr float PLATE_WRAP = 12000.0f;
    static constexpr float MENU_DRIFT_SPEED = 100.0f;
    // Each manager's plates and stars are on a layer of their own, which only its background
    // camera draws: the views' backdrops share the same world places.
    static constexpr int LAYER_BACKGROUND = 20;
    static constexpr int BACKGROUND_LAYERS = 5;  // view slots 0..3, then any other
    static constexpr unsigned LAYER_BACKGROUND_MASK = ((1u << BACKGROUND_LAYERS) - 1u) << LAYER_BACKGROUND;
    static constexpr int LayerFor(int id) {
        return LAYER_BACKGROUND + (id >= 0 && id < BACKGROUND_LAYERS - 1 ? id : BACKGROUND_LAYERS - 1);
    }
    // The background camera shows this many world units per screen pixel in every split, so
    // the backdrop keeps its scale whatever the size of the view.
    static constexpr float UNITS_PER_PIXEL = 3.0f;
    // A camera that moved farther than this in one frame was placed, not flown: everything
    // is laid out around it again at once.
    static constexpr float CAMERA_JUMP = 2.0f * PLATE_SIZE;

    // The working managers (not waiting, not zombies).
    static inline std::vector<scriptBackgroundManager*> sm_instances;

    int m_iD = 0;
    engine::Ref<engine::GameObject> m_camera;
    // The play camera in front of this backdrop: its ambient light follows the look.
    engine::Ref<engine::GameObject> m_litCamera;
    std::shared_ptr<BackgroundTemplates> m_templates;
    int m_starsCount = 300;
    int m_starsCountInit = 300;
    float m_starsMinZ = 10.0f;
    float m_starsMaxZ = 400.0f;
    float m_starsColorMin = 0.5f;
    float m_starsColorMax = 1.0f;
    float m_marginal = 200.0f;

    int m_materialID = -1;
    std::vector<engine::Ref<engine::GameObject>> m_plates;
    std::vector<scriptBackgroundStar> m_stars;
    engine::Vec3 m_cameraOldPosition;
    bool m_forceMenuBackground = false;
    bool m_disableStars = false;
    bool m_reposition = false;
    bool m_zombie = false;
    bool m_dying = false;
    bool m_paused = false;
    int m_starMoveTestSkipper = 0;

    void Pause();
    void UnPause();
    // Every working manager lays its plates and stars out around its camera on its next frame.
    static void RepositionAll();
    // Every working manager rebuilds its stars from the stars setting and quality.
    static void RecreateStars();

    void RecreateBackground();
    // initCount: recount from m_starsCountInit (the setting or the quality changed).
    void RecreateStars(bool initCount);
    void RepositionBackground();
    void RepositionStars();
    int GetMaterialID() const;
    void SetMaterial(int id);
    // World width and height the background camera shows.
    engine::Vec2 GetStarRectangle() const;
    int CalculateStarsCount(int max) const;

    bool IsWorking() const { return m_working; }
    // The look in use (background_looks), or -1 before the first build.
    int LookInUse() const { return m_materialID < 0 ? -1 : background_looks::LookOf(m_materialID); }
    // The background camera's half-height for a viewport this many pixels tall.
    static float OrthographicSizeFor(int viewportPixelHeight);

protected:
    void start() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Camera* camera() const;
    void beginWork();
    void frameStep(float dt);
    void fitCamera();
    void wrapPlates(engine::Vec3 c);
    void wrapStars(engine::Vec3 c);
    void writeStar(size_t index);
    void destroyPlates();
    void leaveInstances();

    bool m_working = false;
    engine::Random m_random;
    engine::Ref<engine::GameObject> m_starField;
    std::shared_ptr<engine::Mesh> m_starMesh;
};
