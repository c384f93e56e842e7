// Any text as a level string (a saved level, or the one a host sends): the loader makes what
// it can and names the record that stopped it; it never crashes. A level that loads is
// written back and that text loads again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Engine engine;
    scriptEditorController::ResetStatics();
    registerLevelItemTemplates(engine);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine);
    const LevelLoadResult result = scriptLevelString::LoadLevelFromString(text, templates);
    if (!result.ok && result.error.empty())
        __builtin_trap();
    engine.tick(1.0f / 60.0f);
    if (!result.ok)
        return 0;
    const std::string written = scriptLevelString::GetLevelAsString(templates);
    engine::Engine other;
    scriptEditorController::ResetStatics();
    registerLevelItemTemplates(other);
    scriptLevelItemTemplates& otherTemplates = createLevelItemTemplateSet(other);
    if (!scriptLevelString::LoadLevelFromString(written, otherTemplates).ok)
        __builtin_trap();
    return 0;
}
