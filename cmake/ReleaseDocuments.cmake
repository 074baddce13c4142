# The documents that go out with a release, made at configure time from the files
# that hold them: the version from project(), the releases from CHANGELOG.md, the
# copyright from LICENSE.
#
# Sets PRIMI_COPYRIGHT (the LICENSE's copyright line), PRIMI_MAINTAINER (a cache
# variable, for whoever publishes the packages) and, in ${PRIMI_DOCUMENTS_DIR}:
#   elencora.1.gz, fattorizza.1.gz   manual pages
#   changelog.gz, copyright          the Debian package's changelog and copyright
#   README.txt, LICENSE.txt          for the Windows zip, with CR LF line ends

set(PRIMI_MAINTAINER "primi developers <maintainers@primi.invalid>" CACHE STRING
    "Name and mail address of whoever publishes the packages, as \"Name <user@host>\"")
if(NOT PRIMI_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(FATAL_ERROR "PRIMI_MAINTAINER must read \"Name <user@host>\", not \"${PRIMI_MAINTAINER}\"")
endif()

set(PRIMI_DOCUMENTS_DIR "${PROJECT_BINARY_DIR}/documents")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_SOURCE_DIR}/LICENSE")

find_program(PRIMI_GZIP gzip)

# Compresses source into destination as Debian wants it: best compression, and no name
# or time stamp inside, so that the same input always gives the same bytes.
function(primi_gzip source destination)
    if(NOT PRIMI_GZIP)
        message(FATAL_ERROR "gzip is needed to compress ${source}")
    endif()
    execute_process(COMMAND "${PRIMI_GZIP}" -9n -c
        INPUT_FILE "${source}" OUTPUT_FILE "${destination}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# ---- The releases --------------------------------------------------------------------

# The lines of CHANGELOG.md, as a list whose items may hold semicolons.
file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" primi_changelog)
string(REPLACE ";" "\\;" primi_changelog "${primi_changelog}")
string(REPLACE "\n" ";" primi_changelog "${primi_changelog}")

# The date as RFC 2822 wants it, with its day of the week (Sakamoto's method).
function(primi_rfc2822_date year month day result)
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    list(GET months ${index} month_name)
    set(${result} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Appends one changelog item, wrapped to the width the Debian changelog allows.
macro(primi_flush_item)
    if(primi_item)
        # Semicolons in the text would split the list of words: one character stands
        # in for each while the words are laid out.
        string(ASCII 31 primi_semicolon)
        string(REPLACE ";" "${primi_semicolon}" primi_words "${primi_item}")
        string(REGEX REPLACE " +" ";" primi_words "${primi_words}")
        set(primi_wrapped "  *")
        set(primi_column 3)
        foreach(word IN LISTS primi_words)
            string(LENGTH "${word}" primi_length)
            math(EXPR primi_end "${primi_column} + 1 + ${primi_length}")
            if(primi_end GREATER 78 AND primi_column GREATER 4)
                string(APPEND primi_wrapped "\n   ")
                set(primi_column 3)
                math(EXPR primi_end "${primi_column} + 1 + ${primi_length}")
            endif()
            string(APPEND primi_wrapped " ${word}")
            set(primi_column ${primi_end})
        endforeach()
        string(REPLACE "${primi_semicolon}" ";" primi_wrapped "${primi_wrapped}")
        string(APPEND primi_debian_changelog "${primi_wrapped}\n")
        set(primi_item "")
    endif()
endmacro()

# Each "## VERSION (YYYY-MM-DD)" heading opens a release; each "- " item, with the
# indented lines that continue it, becomes one of the entry's "  * " items.
set(primi_debian_changelog "")
set(primi_entry_open FALSE)
set(primi_release_version "")
set(primi_item "")
foreach(line IN LISTS primi_changelog)
    string(REPLACE "`" "" line "${line}")
    if(line MATCHES "^## ")
        primi_flush_item()
    endif()
    if(line MATCHES "^## ([0-9][^ ]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        if(primi_entry_open)
            string(APPEND primi_debian_changelog "\n -- ${PRIMI_MAINTAINER}  ${primi_entry_date}\n\n")
        endif()
        math(EXPR month "${CMAKE_MATCH_3}")
        math(EXPR day "${CMAKE_MATCH_4}")
        primi_rfc2822_date(${CMAKE_MATCH_2} ${month} ${day} primi_entry_date)
        if(NOT primi_release_version)
            set(primi_release_version "${CMAKE_MATCH_1}")
            set(primi_release_date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
        endif()
        string(APPEND primi_debian_changelog "${PROJECT_NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
        set(primi_entry_open TRUE)
    elseif(primi_entry_open AND line MATCHES "^- (.*)$")
        set(primi_next_item "${CMAKE_MATCH_1}")
        primi_flush_item()
        set(primi_item "${primi_next_item}")
    elseif(primi_item AND line MATCHES "^ +(.*)$")
        string(APPEND primi_item " ${CMAKE_MATCH_1}")
    else()
        primi_flush_item()
    endif()
endforeach()
primi_flush_item()
if(primi_entry_open)
    string(APPEND primi_debian_changelog "\n -- ${PRIMI_MAINTAINER}  ${primi_entry_date}\n")
endif()

# A release is described before it is made: the newest entry is this version.
if(NOT primi_release_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md describes ${primi_release_version} as the newest release, "
                        "but the project is at ${PROJECT_VERSION}: describe the release there first")
endif()

# ---- The copyright ---------------------------------------------------------------------

file(READ "${PROJECT_SOURCE_DIR}/LICENSE" primi_license)
if(NOT primi_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\" before its terms")
endif()
set(PRIMI_COPYRIGHT "Copyright (c) ${CMAKE_MATCH_1}")
set(primi_copyright_holders "${CMAKE_MATCH_1}")
set(primi_license_terms "${CMAKE_MATCH_2}")

# ---- What the platform's packages hold ------------------------------------------------

# The manual pages carry the version and the release date, or the build's date where
# SOURCE_DATE_EPOCH sets one.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP PRIMI_MAN_DATE "%Y-%m-%d" UTC)
else()
    set(PRIMI_MAN_DATE "${primi_release_date}")
endif()

if(WIN32)
    configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/README.txt.in"
        "${PRIMI_DOCUMENTS_DIR}/README.txt" @ONLY NEWLINE_STYLE CRLF)
    string(REPLACE "\n" "\r\n" primi_license_crlf "${primi_license}")
    file(WRITE "${PRIMI_DOCUMENTS_DIR}/LICENSE.txt" "${primi_license_crlf}")
else()
    foreach(program IN ITEMS elencora fattorizza)
        configure_file("${PROJECT_SOURCE_DIR}/${program}/${program}.1.in"
            "${PRIMI_DOCUMENTS_DIR}/${program}.1" @ONLY)
        primi_gzip("${PRIMI_DOCUMENTS_DIR}/${program}.1" "${PRIMI_DOCUMENTS_DIR}/${program}.1.gz")
    endforeach()

    file(WRITE "${PRIMI_DOCUMENTS_DIR}/changelog" "${primi_debian_changelog}")
    primi_gzip("${PRIMI_DOCUMENTS_DIR}/changelog" "${PRIMI_DOCUMENTS_DIR}/changelog.gz")

    # The machine-readable form, with the terms as the body of the licence paragraph.
    string(REGEX REPLACE "\n+$" "" primi_license_terms "${primi_license_terms}")
    string(REPLACE "\n\n" "\n.\n" primi_license_terms "${primi_license_terms}")
    string(REPLACE "\n" "\n " primi_license_terms " ${primi_license_terms}")
    file(WRITE "${PRIMI_DOCUMENTS_DIR}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${primi_copyright_holders}
License: Expat
${primi_license_terms}
")
endif()
