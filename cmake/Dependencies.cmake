# Every outside library, as an imported target named deps::<name>. Only src/engine links them.
pkg_check_modules(BOX2D REQUIRED IMPORTED_TARGET box2d)
add_library(deps::box2d ALIAS PkgConfig::BOX2D)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
add_library(deps::sqlite3 ALIAS PkgConfig::SQLITE3)
pkg_check_modules(CLI11 REQUIRED IMPORTED_TARGET CLI11)
add_library(deps::cli11 ALIAS PkgConfig::CLI11)

if(CAVEWING_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CAVEWING_BENCH)
  find_package(benchmark REQUIRED)
endif()
