/*
 * Works out which levels a match plays and where their text comes from. A level file wins over
 * generator settings, and those win over a list of level ids; the result is either filled slots
 * with ok set, or a reason in error. A slot with empty data stands for a shipped level, whose text
 * is looked up by id when it is asked for. A level file is test-loaded in a scratch engine before
 * it is accepted, while a generated level goes by the generator's own result.
 */
#include "app/match_levels.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/quick_start_cave.h"
#include "common/identifiers/level_ids.h"
#include "common/identifiers/scene_tags.h"
#include "core/script_level_data.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "generator/generate_level.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"

namespace app {

namespace {

constexpr std::uintmax_t kMaxLevelBytes = 64u * 1024u * 1024u;
constexpr const char* kGeneratedLevelName = "GENERATED CAVE;";

std::string upper(std::string s) {
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // plain char can have outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// The file's name without folder and extension, as the slot's display name. A ";" would
// start the name's second part, so it becomes a blank.
std::string nameFromPath(const std::string& path) {
    // "maps/my;cave.txt" has the stem "my;cave" and becomes "MY CAVE;", where the added ";" closes
    // the name's first part.
    std::string stem = std::filesystem::path(path).stem().string();
    std::replace(stem.begin(), stem.end(), ';', ' ');
    if (stem.empty())
        stem = "LEVEL FILE";
    return upper(stem) + ";";
}

}  // namespace

// The slot's own data comes first, then the shipped level of that id, and last the quick start
// cave for an id with no shipped text.
std::string LevelStringOf(const MatchLevel& level) {
    if (!level.data.empty())
        return level.data;
    if (auto shipped = scriptLevelData::GetLevelString(level.id))
        return std::string(*shipped);
    return std::string(kQuickStartCave);
}

// Returns an empty string for a usable level, otherwise the reason. The settings it resets are
// shared statics, so calling it while a level is in play would reset that level's settings too.
std::string CheckLevelString(const std::string& text) {
    // A scratch engine with the templates a match scene has; the level-wide settings the
    // loader sets go back to their defaults afterwards (the match sets them again).
    engine::Engine scratch;
    registerLevelItemTemplates(scratch);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(scratch);
    const LevelLoadResult loaded = scriptLevelString::LoadLevelFromString(text, templates);
    std::vector<engine::GameObject*> terrain;
    std::vector<engine::GameObject*> starts;
    scratch.findObjectsWithTag(SceneTags::TAG_POLYGON, terrain);
    scratch.findObjectsWithTag(SceneTags::TAG_SPAWN_POINT, starts);
    // This stands before the returns so that a failed load, which may have set some of the
    // settings already, is cleaned up as well.
    scriptEditorController::ResetStatics();
    if (!loaded)
        return loaded.error;
    // Text can load without an error and still hold nothing playable. Either terrain or a start
    // point is enough to pass.
    if (terrain.empty() && starts.empty())
        return "it holds no terrain and no start point, so it is not a level";
    return {};
}

// On success text holds the whole file. It is filled before the level check, so after a false
// return it may hold the rejected content.
bool ReadLevelFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "level file " + path + " does not exist";
        return false;
    }
    // Folders and devices are refused before opening, as the size test below makes sense only for
    // a regular file.
    if (!std::filesystem::is_regular_file(status)) {
        error = "level file " + path + " is not a file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // If the size can't be found, the limit is skipped and the read goes ahead.
    if (!ec && size > kMaxLevelBytes) {
        error = "level file " + path + " is larger than 64 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "level file " + path + " cannot be read";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "level file " + path + " cannot be read";
        return false;
    }
    if (const std::string problem = CheckLevelString(text); !problem.empty()) {
        error = "level file " + path + ": " + problem;
        return false;
    }
    return true;
}

// Only the last lines set ok; the early returns carry their reason in error. Slots added before a
// bad id stay in the result, so callers must test ok and not whether slots is empty.
MatchLevels ResolveMatchLevels(const AppOptions& options) {
    MatchLevels result;
    if (!options.levelFile.empty()) {
        MatchLevel level;
        // A file fills a single slot under the first user level id, so its text has to travel in
        // data.
        level.id = LevelIds::userLevelId(0);
        level.name = nameFromPath(options.levelFile);
        if (!ReadLevelFile(options.levelFile, level.data, result.error))
            return result;
        result.slots.push_back(std::move(level));
    } else if (!options.generateSettings.empty()) {
        const GeneratedLevel generated = GenerateLevelFromText(options.generateSettings, options.seed);
        if (!generated.ok) {
            result.error = "--generate " + options.generateSettings + ": " + generated.error;
            return result;
        }
        MatchLevel level;
        level.id = LevelIds::LEVEL_GENERATOR_FIRST;
        level.name = kGeneratedLevelName;
        level.data = generated.level;
        result.slots.push_back(std::move(level));
    } else {
        std::vector<int> ids = options.levels;
        if (ids.empty())
            ids.push_back(AppOptions::DEFAULT_LEVEL);
        // The count is tested before the ids, so four levels are refused for their number even if
        // one of them is unknown as well.
        if (ids.size() > 3) {
            result.error = "a match plays at most three levels";
            return result;
        }
        for (const int id : ids) {
            if (!LevelIds::isBuiltIn(id) && !LevelIds::isBonus(id)) {
                result.error = "level " + std::to_string(id) +
                               " is not a built-in level (1..9) or the bonus level (100)";
                return result;
            }
            MatchLevel level;
            level.id = id;
            level.name = std::string(scriptLevelData::GetLevelNameText(id).value_or(""));
            // Levels whose content is still to come play the quick start cave.
            if (!scriptLevelData::GetLevelString(id))
                level.data = std::string(kQuickStartCave);
            result.slots.push_back(std::move(level));
        }
    }
    result.ok = true;
    return result;
}

}  // namespace app
