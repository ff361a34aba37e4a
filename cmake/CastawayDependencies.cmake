# Every third-party library comes from Debian's packages (scripts/setup installs them).
# Imported targets keep their headers SYSTEM, so our warnings flags stay clean.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)

# Bullet's own CMake config is broken on Debian; its pkg-config file is fine.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
include(RecastNavigation)

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# tweeny is header-only and ships no config.
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(tweeny INTERFACE IMPORTED)
target_include_directories(tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

if(CASTAWAY_TESTS)
    find_package(GTest CONFIG REQUIRED)
    include(GoogleTest)
endif()
if(CASTAWAY_BENCH)
    find_package(benchmark CONFIG REQUIRED)
endif()
