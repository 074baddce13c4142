# Renders the fixture changelog and compares it with the Debian text expected of it.
# Usage: cmake -DSOURCE_DIR=... -P changelog_test.cmake
include("${SOURCE_DIR}/cmake/DebianChangelog.cmake")
file(READ "${SOURCE_DIR}/tests/changelog/CHANGELOG.md" markdown)
file(READ "${SOURCE_DIR}/tests/changelog/changelog.expected" expected)
primi_debian_changelog("${markdown}" "Someone <someone@example.org>" primi rendered version date)
if(NOT rendered STREQUAL expected)
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/changelog.rendered" "${rendered}")
    message(FATAL_ERROR "rendered changelog differs from the expected one:\n${rendered}")
endif()
if(NOT version STREQUAL "1.1.0" OR NOT date STREQUAL "2027-02-28")
    message(FATAL_ERROR "newest release ${version} of ${date}, expected 1.1.0 of 2027-02-28")
endif()
message("changelog: 1 passed, 0 failed")
