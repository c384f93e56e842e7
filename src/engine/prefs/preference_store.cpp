/*
 * Keeps preferences in a map and meets the SQLite file only in open() and save(). Setters and
 * deletions edit m_values and note the key in m_dirty, or set m_deleteAll; save() turns those
 * marks into one batch for PrefsDatabase. m_db decides whether saving is possible: it is set only
 * once a writable file is ready, and while it is null the getters and setters still work. When
 * opening fails, a file that may only be busy is left untouched, while an unusable one goes
 * through recoverDamaged.
 */
#include "engine/prefs/preference_store.h"

#include <bit>
#include <cmath>
#include <iostream>
#include <limits>

#include "engine/prefs/move_aside.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Messages carry text from SQLite and file names; keep each to the one line a log reader expects.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

void tell(const std::string& line) {
    std::cerr << "preferences: " << oneLine(line) << '\n';
}

// Bit for bit for floats: -0.0 must replace 0.0, and a NaN must not count as a change.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    // Must come first: std::get<float>(b) below would throw if b held another kind.
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// Gives null both for a missing key and for a key of another kind, which is how the typed getters
// fall back to their default in either case.
template <typename T>
const T* find(const PrefMap& values, std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

// Leaves m_values alone, so values read from a read-only file stay usable. Callers that must not
// keep what was loaded clear the map themselves.
PrefsOpenResult PreferenceStore::memoryOnly(std::string message) {
    m_db.reset();
    PrefsOpenResult result;
    result.status = PrefsOpenResult::Status::InMemoryOnly;
    result.message = oneLine(std::move(message));
    tell(result.message);
    return result;
}

// The connection and the values go first, then the old file is moved, and only then is a new one
// made at the same path. If the move fails no new file is opened, so the damaged one is never
// written to.
PrefsOpenResult PreferenceStore::recoverDamaged(const std::string& reason) {
    m_db.reset();
    m_values.clear();
    std::string error;
    const std::optional<fs::path> aside = moveAside(m_path, error);
    if (!aside) {
        return memoryOnly(m_path.string() + " is damaged (" + reason + ") and could not be moved aside (" +
                          error + "); running with defaults, nothing will be saved");
    }
    auto db = std::make_unique<PrefsDatabase>();
    // No load() is needed, as the new file has no rows. Its table is made by the first write().
    if (db->open(m_path, true, error) != PrefsDatabase::Failure::None) {
        PrefsOpenResult result = memoryOnly(
            m_path.string() + " was damaged (" + reason + ") and moved aside to " + aside->string() +
            "; a new file cannot be made (" + error + "), running with defaults, nothing will be saved");
        result.movedAsideTo = *aside;
        return result;
    }
    m_db = std::move(db);
    PrefsOpenResult result;
    result.status = PrefsOpenResult::Status::StartedWithDefaults;
    result.movedAsideTo = *aside;
    result.message = oneLine("started with defaults because " + m_path.string() + " was damaged (" + reason +
                             ") and moved aside to " + aside->string());
    tell(result.message);
    return result;
}

PrefsOpenResult PreferenceStore::open(const fs::path& file) {
    // All state of the former file is dropped before anything can fail, so no early return leaves
    // old values or pending changes to be saved into the new path.
    m_db.reset();
    m_values.clear();
    m_dirty.clear();
    m_deleteAll = false;
    m_path = file;
    if (file.empty()) {
        return memoryOnly("no place to keep preferences; running in memory, nothing will be saved");
    }

    std::error_code ec;
    const fs::path folder = file.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            return memoryOnly("cannot create " + folder.string() + " (" + ec.message() +
                              "); running in memory, nothing will be saved");
        }
    }

    const fs::file_status status = fs::status(file, ec);
    const bool exists = fs::exists(status);
    // A directory or device at this path, for example, is renamed away like a damaged database.
    if (exists && !fs::is_regular_file(status)) {
        return recoverDamaged("not a regular file");
    }

    auto db = std::make_unique<PrefsDatabase>();
    std::string error;
    // SQLite may create the file only if none was seen. Should an existing file vanish in between,
    // the open fails instead of passing for an empty store.
    PrefsDatabase::Failure failure = db->open(file, !exists, error);
    if (failure == PrefsDatabase::Failure::None) {
        std::size_t skipped = 0;
        failure = db->load(m_values, skipped, error);
        if (failure == PrefsDatabase::Failure::None && skipped > 0) {
            tell(file.string() + ": left out " + std::to_string(skipped) + " entries that could not be read");
        }
    }
    if (failure == PrefsDatabase::Failure::Transient) {
        // Possibly a good file another program holds: leave it alone, and never overwrite it with
        // defaults later.
        m_values.clear();
        return memoryOnly("cannot read " + file.string() + " now (" + error +
                          "); running with defaults, nothing will be saved");
    }
    if (failure == PrefsDatabase::Failure::Unusable) {
        // There was no file beforehand, so there is nothing to set aside.
        if (!exists) {
            return memoryOnly("cannot create " + file.string() + " (" + error +
                              "); running in memory, nothing will be saved");
        }
        // Closes the connection before the file and its journals are renamed under it.
        db.reset();
        return recoverDamaged(error);
    }
    if (db->readOnly()) {
        // db is dropped on return and m_db stays null, but the values already loaded remain.
        return memoryOnly(file.string() +
                          " is read-only; settings are read from it but nothing will be saved");
    }
    // From here on canSave() is true.
    m_db = std::move(db);
    return {};
}

std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* v = find<std::int32_t>(m_values, key);
    return v != nullptr ? *v : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    const auto* v = find<float>(m_values, key);
    return v != nullptr ? *v : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto* v = find<std::string>(m_values, key);
    return v != nullptr ? *v : std::string(defaultValue);
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

// Setting an equal value leaves the key unmarked, so a game that sets the same volume each frame
// causes no write. A changed kind counts as a change: int 1 replaced by float 1.0 is marked.
void PreferenceStore::set(std::string_view key, PrefValue value) {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        if (sameValue(it->second, value)) {
            return;
        }
        it->second = std::move(value);
    } else {
        m_values.emplace(std::string(key), std::move(value));
    }
    m_dirty.emplace(key);
}

void PreferenceStore::setInt(std::string_view key, std::int32_t value) {
    set(key, value);
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    set(key, std::isnan(value) ? std::numeric_limits<float>::quiet_NaN() : value);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void PreferenceStore::deleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        m_values.erase(it);
    }
    // Marked even when not in memory: the file may hold a row that could not be read.
    m_dirty.emplace(key);
}

// Earlier marks can go because the whole table will be emptied. Keys set afterwards are marked
// anew and written after the emptying: set a, deleteAll, set b, save leaves only b.
void PreferenceStore::deleteAll() {
    m_values.clear();
    m_dirty.clear();
    m_deleteAll = true;
}

bool PreferenceStore::save() {
    if (m_db == nullptr) {
        // open() already said why once; a save must still never look successful.
        return false;
    }
    if (!hasUnsavedChanges()) {
        return true;
    }
    PrefChanges changes;
    changes.deleteAll = m_deleteAll;
    changes.rows.reserve(m_dirty.size());
    // One row per key, with its value as of now: setting a key to 1, 2 and 3 writes 3 once. A
    // marked key absent from the map becomes a null pointer, which write() takes as a deletion.
    // The other pointers lead into m_values, so the map must not change before write() returns.
    for (const std::string& key : m_dirty) {
        const auto it = m_values.find(key);
        changes.rows.emplace_back(key, it != m_values.end() ? &it->second : nullptr);
    }
    std::string error;
    if (!m_db->write(changes, m_saveHook, error)) {
        tell("saving " + m_path.string() + " failed (" + error + "); the previous save is kept");
        return false;
    }
    // Marks are cleared only after the commit, so a failed save keeps them for the next try.
    m_dirty.clear();
    m_deleteAll = false;
    return true;
}

}  // namespace engine
