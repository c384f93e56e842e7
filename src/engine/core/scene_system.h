#pragma once
// A per-scene service that the engine drives alongside the components (the physics world,
// later the renderer's view of the scene). It lives until the next scene is loaded.
namespace engine {

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After every component's fixedUpdate, once per physics step.
    virtual void fixedStep(float /*dt*/) {}
    // After the late updates of each frame.
    virtual void frameEnd() {}
};

}  // namespace engine
