/*
 * Builds the match results as one line of JSON and puts it on disk by way of a ".part" file. Both
 * failure paths after the file is opened remove that file, and the target is touched only by the
 * final rename.
 */
#include "app/results_json.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/json_string.h"

namespace app {

std::string ResultsJson(const MatchResults& results) {
    std::string json = "{\"matchEnded\":";
    json += results.matchEnded ? "true" : "false";
    json += ",\"terrainHash\":";
    // No hash gives a bare null, not an empty string, so a reader can tell that no level was
    // played.
    json += results.terrainHash.empty() ? "null" : JsonString(results.terrainHash);
    json += ",\"terrainRepairs\":" + std::to_string(results.terrainRepairs);
    json += ",\"players\":[";
    bool first = true;
    for (const ResultsRow& p : results.players) {
        if (!first)
            json += ',';
        first = false;
        json += "{\"name\":" + JsonString(p.name) + ",\"kills\":" + std::to_string(p.kills) +
                ",\"deaths\":" + std::to_string(p.deaths) + ",\"suicides\":" + std::to_string(p.suicides) +
                ",\"score\":" + std::to_string(p.score) + "}";
    }
    json += "]}\n";
    return json;
}

bool WriteResultsJson(const std::string& path, const MatchResults& results, std::string& error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
        out << ResultsJson(results);
        // Flushing brings out write errors, such as a full disk, while the target is still
        // untouched.
        out.flush();
        if (!out) {
            error = "cannot write " + path;
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The stream's scope has ended, so the file is closed before it is renamed.
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace app
