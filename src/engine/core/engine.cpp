/*
 * Owns the scene objects and drives them frame by frame through tick(). Each frame applies a
 * pending scene load, runs the fixed steps that are due, then updates, delayed calls, routines,
 * late updates and end-of-frame work. Hooks may create or destroy things while these loops run, so
 * destruction has two stages: hooks run and references expire at once, while releaseDestroyed
 * frees the memory later. The loops that call hooks go by index and skip what is dead. Building a
 * scene or template holds back activation until the outermost endConstruction.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>

namespace engine {

Engine::Engine(uint64_t randomSeed) : m_random(randomSeed) {}

Engine::~Engine() {
    // By index: an onDisable or onDestroy may still create objects, which are torn down too.
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (GameObject& object = *m_objects[i]; object.isAlive() && !object.parent())
            destroyTree(object);
    m_routines.clear();  // coroutine frames go before the objects they point at
    m_invocations.clear();
    m_systems.clear();
    m_objects.clear();
}

// ---------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    // Each object has its own allocation, so the returned reference stays valid when m_objects
    // grows. A dead parent is ignored and the object becomes a root.
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *m_objects.back();
    if (parent && parent->isAlive()) {
        object.m_parent = parent;
        parent->m_children.push_back(&object);
    }
    return object;
}

void Engine::destroy(GameObject* object, float delaySeconds) {
    if (!object || object->isDestroyed())
        return;
    // Only queued here: a delay of 0.5 at time 2.0 is due at 2.5, and a negative delay counts as
    // zero. The entry holds a Ref, so an object that dies sooner is not destroyed twice.
    m_delayedDestroys.push_back({Ref<GameObject>(object), {}, m_clock.time + std::max(0.0f, delaySeconds)});
}

void Engine::destroy(Component* component, float delaySeconds) {
    if (!component || !component->isAlive())
        return;
    m_delayedDestroys.push_back({{}, Ref<Component>(component), m_clock.time + std::max(0.0f, delaySeconds)});
}

void Engine::destroyImmediate(GameObject* object) {
    if (!object || object->isDestroyed())
        return;
    object->detachFromParent();
    destroyTree(*object);
}

void Engine::destroyImmediate(Component* component) {
    if (!component || component->m_destroyed)
        return;
    destroyComponentNow(*component, component->m_owner && component->m_owner->activeInHierarchy());
}

void Engine::destroyComponentNow(Component& c, bool ownerActive) {
    if (c.m_destroyed)
        return;
    // Routines and calls are stopped first, while their owner references still match this
    // component; after expireLifeToken the search by owner would find nothing.
    stopRoutines(c);
    cancelInvokes(c);
    if (ownerActive && c.m_enabledCalled) {
        c.m_enabledCalled = false;
        c.onDisable();
    }
    // Set before onDestroy, so a destroy call made from that hook returns at once. A component
    // that never awoke gets no onDestroy.
    c.m_destroyed = true;
    if (c.m_awoken)
        c.onDestroy();
    c.expireLifeToken();
    m_hasDestroyed = true;
}

void Engine::destroyTree(GameObject& object) {
    if (object.isDestroyed())
        return;
    // Read once before any hook runs, so every component is judged by the state the object had
    // when its destruction began.
    const bool active = object.activeInHierarchy();
    for (size_t i = 0; i < object.m_components.size(); ++i)
        destroyComponentNow(*object.m_components[i], active);
    // Children go with their parent; a hook above may have added more, so index again each time.
    for (size_t i = 0; i < object.m_children.size(); ++i)
        destroyTree(*object.m_children[i]);
    // Expires last, so the hooks of the components and children above still find this object
    // alive.
    object.expireLifeToken();
    m_hasDestroyed = true;
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because destroySceneObjects looks only at roots; children follow
    // theirs.
    object.root().m_longLived = true;
}

GameObject* Engine::find(std::string_view name, bool includeInactive) const {
    for (const auto& o : m_objects)
        if (o->isAlive() && o->name() == name && (includeInactive || o->activeInHierarchy()))
            return o.get();
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (const auto& o : m_objects)
        if (o->isAlive() && o->tag() == tag && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

void Engine::findObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out,
                                bool includeInactive) const {
    for (const auto& o : m_objects)
        if (o->isAlive() && o->tag() == tag && (includeInactive || o->activeInHierarchy()))
            out.push_back(o.get());
}

size_t Engine::liveObjectCount() const {
    return static_cast<size_t>(
        std::count_if(m_objects.begin(), m_objects.end(), [](const auto& o) { return o->isAlive(); }));
}

void Engine::releaseDestroyed() {
    if (!m_hasDestroyed)
        return;
    m_hasDestroyed = false;
    // Frees memory and shifts indexes, so it must not run while a loop over objects is calling
    // hooks. Dead objects are skipped here, since their components go with them below.
    for (auto& o : m_objects) {
        if (!o->isAlive())
            continue;
        auto& cs = o->m_components;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->m_destroyed; }),
                 cs.end());
    }
    m_objects.erase(
        std::remove_if(m_objects.begin(), m_objects.end(), [](const auto& o) { return !o->isAlive(); }),
        m_objects.end());
}

// ---------------------------------------------------------------- construction

void Engine::endConstruction() {
    // Constructions nest: a template instantiated by a scene builder brings the depth from 2 to 1
    // and returns here, so its objects wake together with the rest of the scene.
    if (--m_constructionDepth > 0)
        return;
    // Wake what was built, in creation order, now that it is complete and placed.
    std::vector<Ref<GameObject>> built;
    // Swapped out because the hooks run below may construct more objects, which then fill and
    // empty a list of their own.
    built.swap(m_deferredActivation);
    for (auto& ref : built) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy())
            continue;
        for (size_t i = 0; i < o->m_components.size() && o->isAlive(); ++i)
            o->activateComponent(*o->m_components[i]);
        for (size_t i = 0; i < o->m_children.size() && o->isAlive(); ++i)
            if (o->m_children[i]->activeInHierarchy())
                o->m_children[i]->propagateActivation(true);
    }
}

// ---------------------------------------------------------------- templates

void Engine::registerTemplate(std::string name, TemplateBuilder builder) {
    m_templates.insert_or_assign(std::move(name), std::move(builder));
}

bool Engine::hasTemplate(std::string_view name) const {
    return m_templates.find(name) != m_templates.end();
}

GameObject* Engine::instantiate(std::string_view templateName, Vec3 position, float rotationDegrees,
                                GameObject* parent) {
    auto it = m_templates.find(templateName);
    if (it == m_templates.end())
        return nullptr;
    const TemplateBuilder builder = it->second;  // a builder may register templates
    beginConstruction();
    GameObject& root = builder(*this);
    if (parent)
        root.setParent(parent, false);
    // Placed while construction is still open, so awake and onEnable already see the final
    // position and rotation.
    root.transform().setPosition(position);
    root.transform().setRotation(rotationDegrees);
    endConstruction();
    // The hooks run by endConstruction may destroy the new copy, so null is possible for a known
    // template too.
    return root.isAlive() ? &root : nullptr;
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(std::string name, SceneBuilder builder) {
    m_scenes.insert_or_assign(std::move(name), std::move(builder));
}

bool Engine::hasScene(std::string_view name) const {
    return m_scenes.find(name) != m_scenes.end();
}

bool Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        std::fprintf(stderr, "cavewing: no scene named \"%.*s\"\n", static_cast<int>(name.size()),
                     name.data());
        return false;
    }
    // The name was checked above, so applyPendingScene can use its lookup without a test. A second
    // request before the next frame replaces the first.
    m_pendingScene = std::string(name);
    m_scenePending = true;
    return true;
}

void Engine::destroySceneObjects() {
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject& o = *m_objects[i];
        if (o.isAlive() && !o.parent() && !o.m_longLived)
            destroyTree(o);
    }
}

void Engine::applyPendingScene() {
    if (!m_scenePending)
        return;
    // Cleared before building, so a loadScene call made by the builder stays pending for the next
    // frame.
    m_scenePending = false;
    destroySceneObjects();
    releaseDestroyed();
    // Systems go after the objects, so onDisable and onDestroy hooks can still look up the old
    // scene's systems.
    m_systems.clear();
    m_sceneName = m_pendingScene;
    ++m_scenesLoaded;
    const SceneBuilder builder = m_scenes.find(m_sceneName)->second;
    beginConstruction();
    builder(*this);
    endConstruction();
}

// ---------------------------------------------------------------- long-lived services

bool Engine::claimLongLived(std::type_index type, Component& component) {
    // Indexing adds an empty holder for a new kind. If the earlier holder has been destroyed its
    // Ref is null, and the newcomer takes the place.
    Ref<Component>& holder = m_longLived[type];
    if (Component* first = holder.get(); first && first != &component) {
        destroyImmediate(&component.gameObject());
        return false;
    }
    holder = Ref<Component>(&component);
    dontDestroyOnLoad(component.gameObject());
    return true;
}

// ---------------------------------------------------------------- delayed calls

void Engine::queueInvoke(Component& owner, float delaySeconds, std::function<void()> fn) {
    // The frame is kept beside the due time. A zero delay queued inside frame 10 runs in frame 11
    // at the earliest; queued between frames, just before frame 10, it counts as frame 9 and may
    // run in frame 10.
    m_invocations.push_back({Ref<Component>(&owner), m_clock.time + std::max(0.0f, delaySeconds),
                             currentFrame(), std::move(fn), false});
}

void Engine::cancelInvokes(const Component& owner) {
    // Only marked, not erased: a running call may cancel others while runInvokes is walking this
    // vector by index.
    for (auto& inv : m_invocations)
        if (inv.owner.get() == &owner)
            inv.finished = true;
}

void Engine::runInvokes() {
    for (size_t i = 0; i < m_invocations.size(); ++i) {
        Invocation& inv = m_invocations[i];
        if (inv.finished)
            continue;
        if (!inv.owner) {
            inv.finished = true;
            continue;
        }
        // Never in the frame that queued it, so a call that queues itself cannot loop.
        if (inv.queuedFrame >= m_clock.frameCount || inv.due > m_clock.time)
            continue;
        inv.finished = true;
        std::function<void()> fn = std::move(inv.fn);  // the call may queue more (and move the vector)
        fn();
    }
    m_invocations.erase(
        std::remove_if(m_invocations.begin(), m_invocations.end(), [](const auto& i) { return i.finished; }),
        m_invocations.end());
}

// ---------------------------------------------------------------- routines

void Engine::noteWaitBegins(RoutineEntry& entry) {
    Routine::Handle leaf = entry.routine.leaf();
    auto& promise = leaf.promise();
    if (!promise.waitPending)
        return;
    // Each wait is stamped once. A wait of 0.5 seconds begun at time 3.0 gets untilTime 3.5. The
    // counter stored below must be the one readyToResume compares with: steps for FixedStep,
    // frames otherwise.
    promise.waitPending = false;
    if (promise.wait.kind == WaitKind::Seconds)
        promise.wait.untilTime = m_clock.time + promise.wait.seconds;
    entry.waitFrame = promise.wait.kind == WaitKind::FixedStep ? m_clock.fixedStepCount : currentFrame();
}

void Engine::startRoutine(Component& owner, Routine routine) {
    // Stored before the first resume, so a routine that stops itself or destroys its owner is
    // found and marked. The body may start more routines and move the vector, so the entry is
    // fetched again by index afterwards.
    m_routines.push_back({Ref<Component>(&owner), std::move(routine), 0, false});
    const size_t index = m_routines.size() - 1;
    Routine::Handle root = m_routines[index].routine.handle();
    ++m_routineResumeDepth;
    root.resume();
    --m_routineResumeDepth;
    RoutineEntry& entry = m_routines[index];
    if (entry.routine.done())
        entry.stopped = true;
    else
        noteWaitBegins(entry);
}

void Engine::stopRoutines(const Component& owner) {
    // Marking leaves the coroutine frame in place, which lets a routine stop itself while it is
    // running.
    for (auto& entry : m_routines)
        if (entry.owner.get() == &owner)
            entry.stopped = true;
}

bool Engine::readyToResume(const RoutineEntry& entry, RoutinePhase phase) const {
    const WaitCondition& wait = entry.routine.leaf().promise().wait;
    switch (wait.kind) {
        case WaitKind::FixedStep:
            // The count rises before this pass, so a wait begun in the fixedUpdate of step 5 sees
            // 6 and resumes at the end of that same step.
            return phase == RoutinePhase::FixedStep && m_clock.fixedStepCount > entry.waitFrame;
        case WaitKind::EndOfFrame:
            // No frame test: a wait begun during update ends in the same frame. One begun in this
            // pass waits for the next frame, as each routine is visited once per pass.
            return phase == RoutinePhase::EndOfFrame;
        case WaitKind::NextFrame:
            return phase == RoutinePhase::Frame && m_clock.frameCount > entry.waitFrame;
        case WaitKind::Seconds:
            return phase == RoutinePhase::Frame && m_clock.frameCount > entry.waitFrame &&
                   m_clock.time >= wait.untilTime;
        case WaitKind::Until:
            // The condition is asked once per frame, after the cheaper tests, and not in the frame
            // where the wait began. An empty condition never lets the routine go on.
            return phase == RoutinePhase::Frame && m_clock.frameCount > entry.waitFrame && wait.condition &&
                   wait.condition();
    }
    return false;
}

void Engine::resumeRoutines(RoutinePhase phase) {
    // Routines started during this pass wait for the next one (their wait began now).
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_routines[i].stopped)
            continue;
        if (!m_routines[i].owner) {
            m_routines[i].stopped = true;
            continue;
        }
        if (m_routines[i].routine.leaf().promise().waitPending)
            noteWaitBegins(m_routines[i]);
        if (!readyToResume(m_routines[i], phase))
            continue;
        Routine::Handle leaf = m_routines[i].routine.leaf();
        ++m_routineResumeDepth;
        leaf.resume();
        --m_routineResumeDepth;
        RoutineEntry& entry = m_routines[i];
        if (entry.routine.done())
            entry.stopped = true;
        else
            noteWaitBegins(entry);
    }
    // A pass nested inside a running routine must not erase, because the outer code still holds an
    // index into this vector.
    if (m_routineResumeDepth == 0)
        m_routines.erase(
            std::remove_if(m_routines.begin(), m_routines.end(), [](const auto& r) { return r.stopped; }),
            m_routines.end());
}

// ---------------------------------------------------------------- the frame loop

void Engine::runPendingStarts() {
    if (m_pendingStart.empty())
        return;
    std::vector<Ref<Component>> pending;
    // A start hook may queue more components; they go into the emptied list and wait for the next
    // call.
    pending.swap(m_pendingStart);
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c || c->m_started)
            continue;
        if (!c->isActiveAndEnabled())
            continue;  // activation queues it again
        // Set before the call, so a component queued twice starts only once.
        c->m_started = true;
        c->start();
    }
}

template <typename Fn>
void Engine::forEachRunningComponent(Fn&& fn) {
    // Index loops: hooks may create objects and components (run from the next pass on) or
    // destroy them (skipped from then on, released at the end of the frame).
    const size_t objectCount = m_objects.size();
    for (size_t i = 0; i < objectCount && i < m_objects.size(); ++i) {
        GameObject* o = m_objects[i].get();
        if (!o->isAlive() || !o->activeInHierarchy())
            continue;
        for (size_t j = 0; j < o->m_components.size(); ++j) {
            Component* c = o->m_components[j].get();
            // A component added by a hook is reached by this loop but has not started, so it is
            // skipped until runPendingStarts has handled it.
            if (c->m_destroyed || !c->m_enabled || !c->m_started)
                continue;
            fn(*c);
            // A hook may have destroyed or deactivated the object, and then its remaining
            // components are skipped.
            if (!o->isAlive() || !o->activeInHierarchy())
                break;
        }
    }
}

void Engine::runDelayedDestroys() {
    for (size_t i = 0; i < m_delayedDestroys.size(); ++i) {
        DelayedDestroy& d = m_delayedDestroys[i];
        if (d.due > m_clock.time)
            continue;
        if (GameObject* o = d.object.get())
            destroyImmediate(o);
        if (Component* c = d.component.get())
            destroyImmediate(c);
        d.object.reset();
        d.component.reset();
    }
    // Entries whose target died in some other way are dropped too, even before they are due, since
    // both references are null.
    m_delayedDestroys.erase(std::remove_if(m_delayedDestroys.begin(), m_delayedDestroys.end(),
                                           [](const auto& d) { return !d.object && !d.component; }),
                            m_delayedDestroys.end());
}

void Engine::tick(float frameSeconds) {
    m_inFrame = true;
    applyPendingScene();
    // A stall of 2 seconds adds only 0.25 to game time, and a negative length adds nothing.
    const float dt = std::clamp(frameSeconds, 0.0f, m_clock.maxFrameTime);
    m_frameTime += dt;

    runPendingStarts();
    // Steps lag behind frames: at 60 frames per second the first frame reaches 0.0167 and runs no
    // step, the second reaches 0.0333 and runs one.
    const double fixed = m_clock.fixedDeltaTime;
    // A small tolerance keeps 50 frames of 0.02 s from running 49 steps through rounding.
    while (m_clock.fixedTime + fixed <= m_frameTime + 1e-6) {
        m_clock.inFixedStep = true;
        m_clock.deltaTime = m_clock.fixedDeltaTime;
        // Inside a step, time is the moment the step begins, so delays requested in fixedUpdate
        // count from there and not from the frame's time.
        m_clock.time = m_clock.fixedTime;
        runPendingStarts();
        forEachRunningComponent([](Component& c) { c.fixedUpdate(); });
        for (size_t i = 0; i < m_systems.size(); ++i)
            m_systems[i].second->fixedStep(m_clock.fixedDeltaTime);
        m_clock.fixedTime += fixed;
        ++m_clock.fixedStepCount;
        resumeRoutines(RoutinePhase::FixedStep);
    }
    m_clock.inFixedStep = false;
    m_clock.deltaTime = dt;
    // Back to the frame's total, including dt, before the due times of calls, waits and destroys
    // are compared with it.
    m_clock.time = m_frameTime;

    runPendingStarts();
    forEachRunningComponent([](Component& c) { c.update(); });
    // Calls and routines run between update and lateUpdate, so late updates see what they changed.
    runInvokes();
    resumeRoutines(RoutinePhase::Frame);
    forEachRunningComponent([](Component& c) { c.lateUpdate(); });
    for (size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i].second->frameEnd();
    resumeRoutines(RoutinePhase::EndOfFrame);

    runDelayedDestroys();
    releaseDestroyed();
    // The count rises as m_inFrame drops, so currentFrame() gives the same number until the next
    // tick begins.
    ++m_clock.frameCount;
    m_inFrame = false;
}

void Engine::runFrames(int frames, float frameSeconds) {
    // A quit request is seen between frames; the frame that made it still runs to its end.
    for (int i = 0; i < frames && !m_quitRequested; ++i)
        tick(frameSeconds);
}

}  // namespace engine
