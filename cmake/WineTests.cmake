# Runs tests of Windows programs under Wine in a throwaway prefix of their own, made
# once before them, so that Wine's start-up messages never reach a program's output.

set(primi_wine_prefix "${CMAKE_BINARY_DIR}/wineprefix")
get_filename_component(primi_wine_dir "${CMAKE_CROSSCOMPILING_EMULATOR}" DIRECTORY)
find_program(PRIMI_WINESERVER NAMES wineserver64 wineserver HINTS "${primi_wine_dir}" REQUIRED)

# No Mono or Gecko: there is nothing to download them from, and nothing here needs them.
set(primi_wine_environment
    "WINEPREFIX=${primi_wine_prefix}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml=")

# The server and Wine's own services are then kept running for all the tests, started
# with their output away from any pipe: started by a program under test, they would
# hold its pipes open after it ends, for seconds or for good.
add_test(NAME wine.prefix
    COMMAND "${CMAKE_COMMAND}" -E env ${primi_wine_environment}
            sh -c "rm -rf \"$0\" && \"$1\" wineboot -i && \"$2\" -w && exec </dev/null >/dev/null 2>&1 && \"$2\" -p && \"$1\" wineboot"
            "${primi_wine_prefix}" "${CMAKE_CROSSCOMPILING_EMULATOR}" "${PRIMI_WINESERVER}")
set_tests_properties(wine.prefix PROPERTIES
    FIXTURES_SETUP wine TIMEOUT 300 ENVIRONMENT "${primi_wine_environment}" LABELS windows)

# Ends the Wine server with the tests.
add_test(NAME wine.stop
    COMMAND "${CMAKE_COMMAND}" -E env ${primi_wine_environment}
            sh -c "\"$0\" -k || true" "${PRIMI_WINESERVER}")
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine LABELS windows)

function(primi_wine_test name)
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine ENVIRONMENT "${primi_wine_environment}")
    set_property(TEST ${name} APPEND PROPERTY LABELS windows)
endfunction()
