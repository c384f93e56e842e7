// The engine core's frame: many objects with components, as a busy match has.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

// The turn happens in the physics step and the move in the frame update, so a tick exercises both
// callbacks and changes every transform twice.
struct Spinner : engine::Component {
    void fixedUpdate() override { transform().rotate(1.0f); }
    void update() override { transform().translate({0.01f, 0.0f, 0.0f}); }
};

void BM_FrameWithObjects(benchmark::State& state) {
    engine::Engine e(1);
    for (int i = 0; i < state.range(0); ++i) {
        auto& parent = e.createObject("o");
        parent.addComponent<Spinner>();
        e.createObject("child", &parent).addComponent<Spinner>();
    }
    // One tick before the timed loop keeps work done only on the first tick out of the result.
    e.tick(0.02f);
    for (auto _ : state)
        e.tick(0.02f);  // one physics step and one frame
    // Each pass makes a parent and a child, so argument 100 counts 200 objects per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_FrameWithObjects)->Arg(100)->Arg(1000);

void BM_CreateAndDestroyFromTemplate(benchmark::State& state) {
    engine::Engine e(1);
    e.registerTemplate("bullet", [](engine::Engine& en) -> engine::GameObject& {
        auto& o = en.createObject("bullet");
        o.setTag("Bullet");
        o.addComponent<Spinner>();
        return o;
    });
    for (auto _ : state) {
        // The 0.05 delay outlasts a 0.02 tick, so batches of 20 overlap.
        for (int i = 0; i < 20; ++i)
            e.destroy(e.instantiate("bullet", {float(i), 0.0f, 0.0f}), 0.05f);
        e.tick(0.02f);
    }
}
BENCHMARK(BM_CreateAndDestroyFromTemplate);

}  // namespace
