// Countries of addresses from Debian's GeoIP database (a file lookup, no traffic).
#include "engine/geo/country_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(CountryLookup, KnownUnknownAndMissingDatabase) {
    engine::CountryLookup none;
    std::string error;
    EXPECT_FALSE(none.open("/nonexistent/GeoIP.dat", error));
    EXPECT_FALSE(error.empty());
    // A failed open leaves the object usable: it answers "00", the same code as for an address
    // without a known country.
    EXPECT_EQ(none.countryOf("8.8.8.8"), "00");

    const std::string db(engine::CountryLookup::DEFAULT_DATABASE);
    // The checks above need neither library nor file, so they run before this skip; the rest
    // depends on both.
    if (!engine::CountryLookup::supported() || !std::filesystem::exists(db))
        GTEST_SKIP() << "no libGeoIP or no " << db;
    engine::CountryLookup geo;
    ASSERT_TRUE(geo.open(db, error)) << error;
    EXPECT_EQ(geo.countryOf("8.8.8.8"), "US");
    for (const char* unknown : {"127.0.0.1", "10.1.2.3", "not an address", "", "::1"})
        EXPECT_EQ(geo.countryOf(unknown), "00") << unknown;
}

}  // namespace
