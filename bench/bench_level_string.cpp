// Level loading and writing: a generated level of the size the largest generator preset makes.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "world/level_thumbnail.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"

namespace {

// A grid of square cells as terrain polygons, with spawn points, bases, objects and
// decorations between them.
std::string makeLevel(int cells) {
    std::string s = "cam;0;0;1600;scr;1;1;gra;47;bim;1;bgm;2;";
    for (int i = 0; i < cells; ++i) {
        // Cells fill rows of 40, 200 apart: cell 41 lands in column 1 of row 1, at (200, 200).
        // 1600 cells make a 40 by 40 square, 200 cells only 5 rows.
        const int x = (i % 40) * 200, y = (i / 40) * 200;
        // The corners lie 100 either side of the centre, half the spacing, so neighbouring squares
        // touch without overlapping.
        s += "aA;" + std::to_string(x) + ";" + std::to_string(y) +
             ";2;5;4;-100;-100;100;-100;100;100;-100;100;";
        // The ".5" is glued on as text, so cell 0 gives "50.5" and the reader also meets numbers
        // with a fraction.
        if (i % 25 == 0)
            s += "a3+;" + std::to_string(x + 50) + ".5;" + std::to_string(y) + ";13;30;0;3;";
        // 50 is a multiple of 25, so each of these cells has the item above as well; 1600 cells
        // give 32 of these and 64 of those.
        if (i % 50 == 0)
            s += "a1+;" + std::to_string(x) + ";" + std::to_string(y + 120) + ";0;a2;" + std::to_string(x) +
                 ";" + std::to_string(y) + ";0;100;b;" + std::to_string(x) + ";" + std::to_string(y + 50) +
                 ";";
        // 40 is also the row length, so these all fall in the first column, one per row, with x at
        // 0.
        if (i % 40 == 0)
            s += "a4;" + std::to_string(x) + ";" + std::to_string(y) + ";3;6;60;45;1;1;";
    }
    return s;
}

void BM_LoadLevel(benchmark::State& state) {
    const std::string level = makeLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh engine each time keeps loaded objects from piling up. Building it, registering
        // the templates and tearing it down are therefore part of the measured time.
        engine::Engine engine;
        registerLevelItemTemplates(engine);
        scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine);
        const LevelLoadResult r = scriptLevelString::LoadLevelFromString(level, templates);
        benchmark::DoNotOptimize(r.objectsCreated);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(level.size()));
}
BENCHMARK(BM_LoadLevel)->Arg(200)->Arg(1600)->Unit(benchmark::kMillisecond);

void BM_WriteLevel(benchmark::State& state) {
    const std::string level = makeLevel(static_cast<int>(state.range(0)));
    engine::Engine engine;
    registerLevelItemTemplates(engine);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine);
    // The level is loaded once, before timing; the loop only turns the same unchanged scene back
    // into text.
    scriptLevelString::LoadLevelFromString(level, templates);
    for (auto _ : state) {
        const std::string text = scriptLevelString::GetLevelAsString(templates);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_WriteLevel)->Arg(1600)->Unit(benchmark::kMillisecond);

void BM_SplitAndReadNumbers(benchmark::State& state) {
    const std::string level = makeLevel(1600);
    for (auto _ : state) {
        // The sum gives every parsed value a use, so the compiler cannot drop the reads. Words
        // that ReadFloat refuses are split and tried but add nothing.
        float sum = 0;
        for (std::string_view w : scriptLevelString::SplitLevelString(level)) {
            float v = 0;
            if (scriptLevelString::ReadFloat(w, v))
                sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SplitAndReadNumbers)->Unit(benchmark::kMillisecond);

// The level selection window's picture of a level: the read and the drawing, uncached.
void BM_LevelThumbnail(benchmark::State& state) {
    const std::string level = makeLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const LevelThumbnailImage image = DrawLevelThumbnail(level, 256, 144);
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_LevelThumbnail)->Arg(200)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace
