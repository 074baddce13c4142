# Runs tests of Windows programs under Wine in a throwaway prefix of their own, made
# once before them, so that Wine's start-up messages never reach a program's output.
# The 64-bit programs run under the system's Wine. The 32-bit ones run under Debian's
# 32-bit Wine from a private root, under qemu-i386 (tests/harness/wine32), with a copy of the
# prefix that tests/harness/wine32-root made with it; where that root cannot be had, every such
# test reports itself skipped with the reason.

set(primi_wine_prefix "${CMAKE_BINARY_DIR}/wineprefix")
find_program(PRIMI_WINESERVER NAMES wineserver64 wineserver HINTS /usr/lib/wine REQUIRED)

# No Mono or Gecko: there is nothing to download them from, and nothing here needs them.
set(primi_wine_environment
    "WINEPREFIX=${primi_wine_prefix}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml=")

# tests/harness/wine-fixture makes the prefix, starts the server persistent and runs the build's
# first program once, all detached from the test's pipes: a Wine process that a program
# under test started, or the server, would hold them open after the test ends, and CTest
# would wait for its output to end, for good. wine.stop ends the server, and with it
# every Wine process of the prefix, after the last Windows test, pass or fail.
set(primi_wine_fixture "${PROJECT_SOURCE_DIR}/tests/harness/wine-fixture")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_test(NAME wine.prefix
        COMMAND "${primi_wine_fixture}" start "${primi_wine_prefix}" "${PRIMI_WINESERVER}"
                $<TARGET_FILE:elencora> ${CMAKE_CROSSCOMPILING_EMULATOR})
else()
    list(APPEND primi_wine_environment "PRIMI_WINE32_CACHE=${PRIMI_WINE32_CACHE}")
    # A copy of the prefix that tests/harness/wine32-root made with the 32-bit Wine.
    add_test(NAME wine.prefix
        COMMAND "${primi_wine_fixture}" copy "${primi_wine_prefix}" "${PRIMI_WINESERVER}"
                $<TARGET_FILE:elencora> "${PROJECT_SOURCE_DIR}/tests/harness/wine32-root"
                "${PRIMI_WINE32_CACHE}" ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 1800
    ENVIRONMENT "${primi_wine_environment}" LABELS windows SKIP_RETURN_CODE 77)

add_test(NAME wine.stop COMMAND "${primi_wine_fixture}" stop "${PRIMI_WINESERVER}")
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60
    ENVIRONMENT "${primi_wine_environment}" LABELS windows)

# A test that a launcher which cannot run here ends with 77 reports itself skipped.
function(primi_wine_test name)
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine ENVIRONMENT "${primi_wine_environment}" SKIP_RETURN_CODE 77)
    set_property(TEST ${name} APPEND PROPERTY LABELS windows)
endfunction()
