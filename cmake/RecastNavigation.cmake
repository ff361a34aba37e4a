# Recast/Detour ship neither a CMake config nor a pkg-config file on Debian: wrap each module
# in an imported target. DetourCrowd needs Detour linked explicitly.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(module Recast Detour DetourCrowd DetourTileCache)
    find_library(${module}_LIBRARY ${module} REQUIRED)
    add_library(RecastNavigation::${module} UNKNOWN IMPORTED)
    set_target_properties(RecastNavigation::${module} PROPERTIES
        IMPORTED_LOCATION "${${module}_LIBRARY}"
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}"
        INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()
set_property(TARGET RecastNavigation::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
set_property(TARGET RecastNavigation::DetourTileCache APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
