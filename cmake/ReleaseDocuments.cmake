# The documents that go out with a release, made at configure time from the files
# that hold them: the version from project(), the releases from CHANGELOG.md, the
# copyright from LICENSE, and the paragraphs in cmake/documents that several documents
# share (the timing text goes into the READMEs and the manual pages alike).
#
# Reads PRIMI_MAINTAINER (set in ProjectOptions.cmake) for the Debian changelog. Sets
# PRIMI_COPYRIGHT (the LICENSE's copyright line), the shared paragraphs PRIMI_TYPING_TEXT,
# PRIMI_TIMING_TEXT and PRIMI_TIMING_TEXT_IT (and the timing ones as manual page text,
# PRIMI_TIMING_TEXT_MAN and PRIMI_TIMING_TEXT_IT_MAN) and, in ${PRIMI_DOCUMENTS_DIR}:
#   elencora.1, fattorizza.1 (.gz)   manual pages, and in it/ the Italian ones
#   README                           what a user of the installed programs reads
#   changelog.gz, copyright          the Debian package's changelog and copyright
#   README.txt, LEGGIMI.txt,         for the Windows zip, with CR LF line ends
#   LICENSE.txt

set(PRIMI_DOCUMENTS_DIR "${PROJECT_BINARY_DIR}/documents")
set(primi_text_fragments
    "${PROJECT_SOURCE_DIR}/cmake/documents/typing.txt"
    "${PROJECT_SOURCE_DIR}/cmake/documents/timing.txt"
    "${PROJECT_SOURCE_DIR}/cmake/documents/timing.it.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_SOURCE_DIR}/LICENSE" ${primi_text_fragments})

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

# Sets result to text as the body of a manual page, in the pages' own style: each
# sentence on a line of its own, a backslash as \e, a line that would start with a
# control character (. or ') behind \&, a minus sign before a number as \- (hyphens
# inside words stay plain), the accented letters of Italian as groff's named characters,
# and a blank line as a new paragraph. Any other character outside ASCII is an error,
# for groff would read its bytes as Latin-1.
function(primi_man_text text result)
    string(REPLACE "\\" "\\e" text "${text}")
    foreach(letter IN ITEMS "à;\\(`a" "è;\\(`e" "é;\\('e" "ì;\\(`i" "ò;\\(`o" "ù;\\(`u"
                            "À;\\(`A" "È;\\(`E" "É;\\('E" "Ì;\\(`I" "Ò;\\(`O" "Ù;\\(`U")
        list(GET letter 0 plain)
        list(GET letter 1 named)
        string(REPLACE "${plain}" "${named}" text "${text}")
    endforeach()
    if(text MATCHES "[^\n\t -~]+")
        message(FATAL_ERROR "A manual page cannot carry this text as it is: it holds a "
                            "character outside ASCII that is not an accented Italian vowel:\n${text}")
    endif()

    # Paragraphs apart, marked by a character that the text cannot hold (it is all
    # printable now), and each one's lines run together.
    string(ASCII 1 paragraph)
    string(REGEX REPLACE "^[ \t\n]+" "" text "${text}")
    string(REGEX REPLACE "[ \t\n]+$" "" text "${text}")
    string(REGEX REPLACE "[ \t]*\n([ \t]*\n)+[ \t]*" "${paragraph}" text "${text}")
    string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
    string(REGEX REPLACE "([.?!]) " "\\1\n" text "${text}")

    # Every line now starts after a line end or a paragraph mark, the first one too, so
    # that no pattern needs "^", which string(REGEX REPLACE) matches again wherever a
    # replacement ends.
    set(text "\n${text}")
    string(REGEX REPLACE "([\n${paragraph}])([.'])" "\\1\\\\&\\2" text "${text}")
    string(REGEX REPLACE "([ \n${paragraph}(])-([0-9])" "\\1\\\\-\\2" text "${text}")
    string(REPLACE "${paragraph}" "\n.PP\n" text "${text}")
    string(SUBSTRING "${text}" 1 -1 text)
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

# ---- The releases --------------------------------------------------------------------

include(DebianChangelog)
file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" primi_changelog)
primi_debian_changelog("${primi_changelog}" "${PRIMI_MAINTAINER}" ${PROJECT_NAME}
    primi_debian_changelog primi_release_version primi_release_date)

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

# Paragraphs that the user READMEs share; the one on timing goes into the manual pages
# too, as PRIMI_TIMING_TEXT_MAN and PRIMI_TIMING_TEXT_IT_MAN. The fragments come in as
# the values of variables, which configure_file does not read again for references, so
# their text reaches every document as it is.
file(READ "${PROJECT_SOURCE_DIR}/cmake/documents/typing.txt" PRIMI_TYPING_TEXT)
file(READ "${PROJECT_SOURCE_DIR}/cmake/documents/timing.txt" PRIMI_TIMING_TEXT)
file(READ "${PROJECT_SOURCE_DIR}/cmake/documents/timing.it.txt" PRIMI_TIMING_TEXT_IT)
primi_man_text("${PRIMI_TIMING_TEXT}" PRIMI_TIMING_TEXT_MAN)
primi_man_text("${PRIMI_TIMING_TEXT_IT}" PRIMI_TIMING_TEXT_IT_MAN)

if(WIN32)
    # configure_file gives CR LF to the template's own lines only.
    foreach(fragment IN ITEMS PRIMI_TYPING_TEXT PRIMI_TIMING_TEXT PRIMI_TIMING_TEXT_IT)
        string(REPLACE "\n" "\r\n" ${fragment} "${${fragment}}")
    endforeach()
    foreach(text IN ITEMS README LEGGIMI)
        configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/${text}.txt.in"
            "${PRIMI_DOCUMENTS_DIR}/${text}.txt" @ONLY NEWLINE_STYLE CRLF)
    endforeach()
    string(REPLACE "\n" "\r\n" primi_license_crlf "${primi_license}")
    file(WRITE "${PRIMI_DOCUMENTS_DIR}/LICENSE.txt" "${primi_license_crlf}")
else()
    foreach(program IN ITEMS elencora fattorizza)
        foreach(language IN ITEMS "" it)
            set(page "${program}.1")
            set(source "${program}.1.in")
            if(language)
                set(page "${language}/${program}.1")
                set(source "${program}.${language}.1.in")
            endif()
            configure_file("${PROJECT_SOURCE_DIR}/${program}/${source}"
                "${PRIMI_DOCUMENTS_DIR}/${page}" @ONLY)
            primi_gzip("${PRIMI_DOCUMENTS_DIR}/${page}" "${PRIMI_DOCUMENTS_DIR}/${page}.gz")
        endforeach()
    endforeach()
    configure_file("${PROJECT_SOURCE_DIR}/cmake/documents/README.in"
        "${PRIMI_DOCUMENTS_DIR}/README" @ONLY)

    # The Debian package's own files, which only the .deb carries.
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
