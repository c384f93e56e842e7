#pragma once
// The country of an IP address from a GeoIP country database (Debian's geoip-database), as a
// two-letter code. "00" when the address is unknown, private, or no database could be read.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class CountryLookup {
public:
    static constexpr std::string_view UNKNOWN = "00";
    // The Debian package's file.
    static constexpr std::string_view DEFAULT_DATABASE = "/usr/share/GeoIP/GeoIP.dat";

    CountryLookup();
    ~CountryLookup();
    CountryLookup(const CountryLookup&) = delete;
    CountryLookup& operator=(const CountryLookup&) = delete;

    // False (and every lookup says "00") when the file cannot be read or the program was built
    // without libGeoIP; `error` says which.
    bool open(const std::string& databaseFile, std::string& error);
    bool isOpen() const;
    // Thread-safe.
    std::string countryOf(std::string_view address) const;

    static bool supported();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace engine
