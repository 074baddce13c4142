# Runs tests of Windows programs under Wine in a throwaway prefix of their own, made
# once before them, so that Wine's start-up messages never reach a program's output.
# The 64-bit programs run under the system's Wine. The 32-bit ones run under Debian's
# 32-bit Wine from a private root, under qemu-i386 (tests/wine32), with a copy of the
# prefix that tests/wine32-root made with it; where that root cannot be had, every such
# test reports itself skipped with the reason.

set(primi_wine_prefix "${CMAKE_BINARY_DIR}/wineprefix")
find_program(PRIMI_WINESERVER NAMES wineserver64 wineserver HINTS /usr/lib/wine REQUIRED)

# No Mono or Gecko: there is nothing to download them from, and nothing here needs them.
set(primi_wine_environment
    "WINEPREFIX=${primi_wine_prefix}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml=")

# The server and Wine's own services are then kept running for all the tests, started
# with their output away from any pipe: started by a program under test, they would
# hold its pipes open after it ends, for seconds or for good.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_test(NAME wine.prefix
        COMMAND "${CMAKE_COMMAND}" -E env ${primi_wine_environment}
                sh -c "rm -rf \"$0\" && \"$1\" wineboot -i && \"$2\" -w && exec </dev/null >/dev/null 2>&1 && \"$2\" -p && \"$1\" wineboot"
                "${primi_wine_prefix}" "${CMAKE_CROSSCOMPILING_EMULATOR}" "${PRIMI_WINESERVER}")
else()
    list(APPEND primi_wine_environment "PRIMI_WINE32_CACHE=${PRIMI_WINE32_CACHE}")
    # Under qemu Wine's services would crash, and the programs need none of them.
    add_test(NAME wine.prefix
        COMMAND "${CMAKE_COMMAND}" -E env ${primi_wine_environment}
                sh -c "\"$3\" \"$4\" && if [ ! -e \"$4/ready\" ]; then cat \"$4/unavailable\"; exit 77; fi && rm -rf \"$0\" && cp -a \"$4/prefix\" \"$0\" && exec </dev/null >/dev/null 2>&1 && \"$2\" -p"
                "${primi_wine_prefix}" "${CMAKE_CROSSCOMPILING_EMULATOR}" "${PRIMI_WINESERVER}"
                "${PROJECT_SOURCE_DIR}/tests/wine32-root" "${PRIMI_WINE32_CACHE}")
endif()
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 600
    ENVIRONMENT "${primi_wine_environment}" LABELS windows SKIP_RETURN_CODE 77)

# Ends the Wine server with the tests.
add_test(NAME wine.stop
    COMMAND "${CMAKE_COMMAND}" -E env ${primi_wine_environment}
            sh -c "\"$0\" -k || true" "${PRIMI_WINESERVER}")
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine LABELS windows)

# A test that a launcher which cannot run here ends with 77 reports itself skipped.
function(primi_wine_test name)
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine ENVIRONMENT "${primi_wine_environment}" SKIP_RETURN_CODE 77)
    set_property(TEST ${name} APPEND PROPERTY LABELS windows)
endfunction()
