# Helpers that give every own target the same standard, warnings and include root.

function(castaway_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
    # GCC 12 at -O3 reports std::string concatenation as overlapping copies (a known false
    # positive of that release); newer compilers keep the warning.
    target_compile_options(${target} PRIVATE
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
    if(CASTAWAY_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# castaway_library(name SOURCES ... LINKS ...): a static library rooted at src/.
function(castaway_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    castaway_warnings(${name})
endfunction()

# castaway_test(name SOURCES ... LINKS ... [ENVIRONMENT VAR=value]): a GoogleTest executable whose
# cases CTest discovers (and runs with that environment).
function(castaway_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} castaway_test_support GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE CASTAWAY_ASSET_DIR="${CASTAWAY_ASSET_DIR}")
    castaway_warnings(${name})
    if(ARG_ENVIRONMENT)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60 ENVIRONMENT "${ARG_ENVIRONMENT}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
    endif()
endfunction()

# castaway_bench(name SOURCES ... LINKS ...): a benchmark program; bench/run runs every one and
# collects the "figure <name> <value> <unit>" lines it prints.
function(castaway_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE CASTAWAY_ASSET_DIR="${CASTAWAY_ASSET_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench/bin)
    castaway_warnings(${name})
endfunction()
