#pragma once
// The engine core: owns every scene object, the current scene and its systems, the long-lived
// objects that survive scene loads, templates, delayed calls and routines, the clock and the
// shared random source, and runs the frame loop. Several engines can live in one process
// (one per simulated device in tests); nothing here is global.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_system.h"

namespace engine {

using SceneBuilder = std::function<void(Engine&)>;
// Builds one copy of a template and returns its root object.
using TemplateBuilder = std::function<GameObject&(Engine&)>;

class Engine {
public:
    explicit Engine(uint64_t randomSeed = 0x9E3779B97F4A7C15ull);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- objects
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Destroys at the end of this frame, or once delaySeconds of game time have passed.
    void destroy(GameObject* object, float delaySeconds = 0.0f);
    void destroy(Component* component, float delaySeconds = 0.0f);
    // Destroys now: hooks run and references turn null at once; memory is released at the end
    // of the frame, so code still iterating over the object stays safe.
    void destroyImmediate(GameObject* object);
    void destroyImmediate(Component* component);
    // Keeps the object (its root, with everything below) across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    // The first active object with this name / tag (or any, when asked), or null.
    GameObject* find(std::string_view name, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    // Appends (does not clear) every object with this tag.
    void findObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out,
                            bool includeInactive = false) const;
    template <typename T>
    T* findComponent() const {
        for (const auto& o : m_objects)
            if (o->isAlive() && o->activeInHierarchy())
                if (T* t = o->getComponent<T>())
                    return t;
        return nullptr;
    }
    // Appends (does not clear) every T on an active object, or on any object when asked.
    template <typename T>
    void findComponents(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& o : m_objects)
            if (o->isAlive() && (includeInactive || o->activeInHierarchy()))
                for (const auto& c : o->components())
                    if (c->isAlive())
                        if (T* t = dynamic_cast<T*>(c.get()))
                            out.push_back(t);
    }
    size_t liveObjectCount() const;

    // --- templates: a copy of a template is a call of its builder
    void registerTemplate(std::string name, TemplateBuilder builder);
    bool hasTemplate(std::string_view name) const;
    // Null when no template has that name. The copy's components wake up after it is placed.
    GameObject* instantiate(std::string_view templateName, Vec3 position = {}, float rotationDegrees = 0.0f,
                            GameObject* parent = nullptr);

    // --- scenes
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Loads at the start of the next frame: every object that is not long-lived is destroyed,
    // the scene's systems are dropped, then the scene is built. False for an unknown name.
    bool loadScene(std::string_view name);
    const std::string& sceneName() const { return m_sceneName; }
    long long scenesLoaded() const { return m_scenesLoaded; }

    template <typename T, typename... Args>
    T& addSceneSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        m_systems.emplace_back(std::type_index(typeid(T)), std::move(system));
        return ref;
    }
    template <typename T>
    T* sceneSystem() const {
        for (const auto& [type, system] : m_systems)
            if (type == std::type_index(typeid(T)))
                return static_cast<T*>(system.get());
        return nullptr;
    }

    // --- long-lived services: the first instance of a kind stays; a second one made later
    // (by a scene that creates the service again) destroys its object at once.
    template <typename T>
    bool claimLongLived(T& component) {
        return claimLongLived(std::type_index(typeid(T)), component);
    }
    template <typename T>
    T* longLived() const {
        auto it = m_longLived.find(std::type_index(typeid(T)));
        return it == m_longLived.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // --- device services made by the application (preference store, later audio and input):
    // one per kind, not owned, looked up by type.
    template <typename T>
    void provideService(T& service) {
        m_services[std::type_index(typeid(T))] = &service;
    }
    // Removes the service only if it is still this one (a later provider may have replaced it).
    template <typename T>
    void withdrawService(T& service) {
        auto it = m_services.find(std::type_index(typeid(T)));
        if (it != m_services.end() && it->second == &service)
            m_services.erase(it);
    }
    template <typename T>
    T* service() const {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- time and randomness
    const Clock& clock() const { return m_clock; }
    Random& random() { return m_random; }

    // --- the frame loop
    // One frame of frameSeconds: pending scene load, physics steps to catch up with the
    // frame's time, updates, delayed calls and routines, late updates, end-of-frame work.
    void tick(float frameSeconds);
    void runFrames(int frames, float frameSeconds = 1.0f / 60.0f);
    void requestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

private:
    friend class GameObject;
    friend class Component;

    struct Invocation {
        Ref<Component> owner;
        double due = 0.0;
        long long queuedFrame = 0;
        std::function<void()> fn;
        bool finished = false;
    };
    struct RoutineEntry {
        Ref<Component> owner;
        Routine routine;
        long long waitFrame = 0;  // frame (or fixed step) in which the current wait began
        bool stopped = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due = 0.0;
    };
    enum class RoutinePhase { FixedStep, Frame, EndOfFrame };

    bool claimLongLived(std::type_index type, Component& component);
    void queueInvoke(Component& owner, float delaySeconds, std::function<void()> fn);
    void cancelInvokes(const Component& owner);
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void noteWaitBegins(RoutineEntry& entry);
    bool readyToResume(const RoutineEntry& entry, RoutinePhase phase) const;
    void resumeRoutines(RoutinePhase phase);
    void runInvokes();
    void runDelayedDestroys();
    void releaseDestroyed();

    void applyPendingScene();
    void destroySceneObjects();
    void runPendingStarts();
    template <typename Fn>
    void forEachRunningComponent(Fn&& fn);

    void beginConstruction() { ++m_constructionDepth; }
    void endConstruction();
    bool constructing() const { return m_constructionDepth > 0; }
    void destroyTree(GameObject& object);
    void destroyComponentNow(Component& component, bool ownerActive);

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Ref<Component>> m_pendingStart;
    std::vector<Ref<GameObject>> m_deferredActivation;
    int m_constructionDepth = 0;
    bool m_hasDestroyed = false;

    std::map<std::string, TemplateBuilder, std::less<>> m_templates;
    std::map<std::string, SceneBuilder, std::less<>> m_scenes;
    std::string m_sceneName;
    std::string m_pendingScene;
    bool m_scenePending = false;
    long long m_scenesLoaded = 0;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> m_systems;
    std::map<std::type_index, Ref<Component>> m_longLived;
    std::map<std::type_index, void*> m_services;

    std::vector<Invocation> m_invocations;
    std::vector<RoutineEntry> m_routines;
    int m_routineResumeDepth = 0;
    std::vector<DelayedDestroy> m_delayedDestroys;

    Clock m_clock;
    double m_frameTime = 0.0;  // game time including the current frame
    Random m_random;
    bool m_quitRequested = false;
    bool m_inFrame = false;
    // Work queued between frames counts as queued in the frame before the next one.
    long long currentFrame() const { return m_inFrame ? m_clock.frameCount : m_clock.frameCount - 1; }
};

}  // namespace engine
