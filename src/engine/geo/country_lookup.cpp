/*
 * Maps an address to a country code through libGeoIP when that is compiled in; otherwise opening
 * fails and lookups give the unknown code. A mutex in the state guards the database handle, so a
 * lookup cannot run while open is replacing the database.
 */
#include "engine/geo/country_lookup.h"

#include <mutex>

#ifdef CAVEWING_HAVE_GEOIP
#include <GeoIP.h>
#endif

namespace engine {

struct CountryLookup::State {
#ifdef CAVEWING_HAVE_GEOIP
    GeoIP* db = nullptr;
    ~State() {
        if (db)
            GeoIP_delete(db);
    }
#endif
    mutable std::mutex mutex;
};

CountryLookup::CountryLookup() : m_state(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it.
CountryLookup::~CountryLookup() = default;

bool CountryLookup::supported() {
#ifdef CAVEWING_HAVE_GEOIP
    return true;
#else
    return false;
#endif
}

bool CountryLookup::open(const std::string& databaseFile, std::string& error) {
#ifdef CAVEWING_HAVE_GEOIP
    std::lock_guard lock(m_state->mutex);
    // The old database is closed before the new file is tried, so a failed open leaves none loaded
    // and lookups return "00".
    if (m_state->db) {
        GeoIP_delete(m_state->db);
        m_state->db = nullptr;
    }
    // The library prints its own complaint for a missing file; check first to keep one message.
    if (FILE* f = std::fopen(databaseFile.c_str(), "rb")) {
        std::fclose(f);
    } else {
        error = "cannot read the GeoIP database " + databaseFile;
        return false;
    }
    m_state->db = GeoIP_open(databaseFile.c_str(), GEOIP_MEMORY_CACHE);
    if (!m_state->db) {
        error = "not a GeoIP country database: " + databaseFile;
        return false;
    }
    return true;
#else
    (void)databaseFile;
    error = "built without libGeoIP";
    return false;
#endif
}

bool CountryLookup::isOpen() const {
#ifdef CAVEWING_HAVE_GEOIP
    std::lock_guard lock(m_state->mutex);
    return m_state->db != nullptr;
#else
    return false;
#endif
}

std::string CountryLookup::countryOf(std::string_view address) const {
#ifdef CAVEWING_HAVE_GEOIP
    std::lock_guard lock(m_state->mutex);
    if (!m_state->db)
        return std::string(UNKNOWN);
    const std::string text(address);
    const char* code = GeoIP_country_code_by_addr(m_state->db, text.c_str());
    // Null, "--" and codes of another length all become "00", so the result is two characters long
    // in every case.
    if (!code || std::string_view(code).size() != 2 || std::string_view(code) == "--")
        return std::string(UNKNOWN);
    return code;
#else
    (void)address;
    return std::string(UNKNOWN);
#endif
}

}  // namespace engine
