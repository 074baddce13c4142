# Build type, language level, warnings and sanitizers, shared by every target.

# An unconfigured build is what a user runs, so it is optimised.
get_property(primi_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT primi_multi_config AND NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
    set_property(CACHE CMAKE_BUILD_TYPE PROPERTY STRINGS Debug Release RelWithDebInfo MinSizeRel)
endif()

# Standard C++, without the compilers' extensions (-std=c++17, not gnu++17).
set(CMAKE_CXX_EXTENSIONS OFF)

# ---- Every option of the project -----------------------------------------------------

option(PRIMI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer, no recovery" OFF)
option(PRIMI_FUZZ "Build the libFuzzer targets (Clang only)" OFF)
# Hardening as Debian builds its packages, by default where such packages are built and
# the packager passed no hardening flags of their own (dpkg-buildflags' in CXXFLAGS, say),
# so that none is given twice. CMake reads no CPPFLAGS; debhelper adds them to CXXFLAGS.
set(primi_hardening_default OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND NOT PRIMI_SANITIZE
   AND NOT PRIMI_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES
       "-fstack-protector|-D_FORTIFY_SOURCE|-fstack-clash-protection|-fcf-protection|relro|-z,now|-z now|-Wl,now")
    set(primi_hardening_default ON)
endif()
option(PRIMI_HARDENING "Build with the hardening flags of Debian packages" ${primi_hardening_default})
option(PRIMI_BUILD_BENCH "Build the benchmarks (needs Google Benchmark)" OFF)
# The tests that run a tool beyond what the programs and the tests themselves build with
# (valgrind, qemu-user, clang-format, clang-tidy, groff, lintian): each reports itself
# skipped where its tool is missing, and OFF leaves them all out, for a distribution's
# test step.
option(PRIMI_TOOL_TESTS "Register the tests that run valgrind, qemu-user, clang-format, clang-tidy, groff or lintian" ON)
# Every prime of the range: minutes to hours of CPU, so registered only when asked for
# (the fullrange preset), never in the everyday suite that a plain ctest runs.
option(PRIMI_FULLRANGE_TESTS "Register the walks of the whole 32-bit range as tests" OFF)
set(PRIMI_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources, built for a target that the build machine's libraries do not fit")
set(PRIMI_MAINTAINER "primi developers <maintainers@primi.invalid>" CACHE STRING
    "Name and mail address of whoever publishes the packages, as \"Name <user@host>\"")
if(NOT PRIMI_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(FATAL_ERROR "PRIMI_MAINTAINER must read \"Name <user@host>\", not \"${PRIMI_MAINTAINER}\"")
endif()
# The same cache as tests/harness/install-deps makes: the environment variable of this
# name, else $XDG_CACHE_HOME/primi-wine32, else ~/.cache/primi-wine32.
if(DEFINED ENV{PRIMI_WINE32_CACHE})
    set(primi_wine32_cache "$ENV{PRIMI_WINE32_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(primi_wine32_cache "$ENV{XDG_CACHE_HOME}/primi-wine32")
else()
    set(primi_wine32_cache "$ENV{HOME}/.cache/primi-wine32")
endif()
set(PRIMI_WINE32_CACHE "${primi_wine32_cache}" CACHE PATH
    "Where tests/harness/wine32-root keeps the root of Debian's 32-bit Wine and its prefix")

# ---- What every target shares ------------------------------------------------------------

# Linked by every target of the project, so that all of them build the same way.
# Warnings become errors with CMake's own CMAKE_COMPILE_WARNING_AS_ERROR, as the
# presets set it; --compile-no-warning-as-error turns that off for one configuration.
add_library(primi_options INTERFACE)
target_compile_features(primi_options INTERFACE cxx_std_17)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(primi_options INTERFACE
        -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
    if(PRIMI_SANITIZE)
        set(primi_sanitize_flags
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_compile_options(primi_options INTERFACE ${primi_sanitize_flags})
        target_link_options(primi_options INTERFACE ${primi_sanitize_flags})
    endif()
    if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC for Windows does not realign the stack for 32- and 64-byte vectors, so a
        # vector register that the AVX kernels spill would fault on an aligned move.
        target_compile_options(primi_options INTERFACE -Wa,-muse-unaligned-vector-move)
    endif()
    if(PRIMI_FUZZ)
        target_compile_options(primi_options INTERFACE -fsanitize=fuzzer-no-link)
    endif()
endif()

# Hardening as Debian builds its packages: the flags of dpkg-buildflags, with every
# hardening feature on unless DEB_BUILD_MAINT_OPTIONS says otherwise (so the programs
# are linked with -z now), or its hardening flags alone where dpkg-buildflags is missing. The build
# type keeps the optimisation and debug levels. The sanitizers bring their own checks,
# and other platforms their own conventions.
if(PRIMI_HARDENING)
    find_program(PRIMI_DPKG_BUILDFLAGS dpkg-buildflags)
    if(PRIMI_DPKG_BUILDFLAGS)
        set(primi_maint_options "hardening=+all")
        if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
            set(primi_maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
        endif()
        foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND "${CMAKE_COMMAND}" -E env "DEB_BUILD_MAINT_OPTIONS=${primi_maint_options}"
                        "${PRIMI_DPKG_BUILDFLAGS}" --get ${kind}
                WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                OUTPUT_VARIABLE primi_flags OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(primi_flags UNIX_COMMAND "${primi_flags}")
            list(FILTER primi_flags EXCLUDE REGEX "^-(O|g)")
            set(primi_${kind} ${primi_flags})
        endforeach()
    else()
        set(primi_CPPFLAGS -D_FORTIFY_SOURCE=2)
        set(primi_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
        set(primi_LDFLAGS -Wl,-z,relro -Wl,-z,now)
    endif()
    # The C library's fortified functions need an optimised build.
    target_compile_options(primi_options INTERFACE
        "$<$<NOT:$<CONFIG:Debug>>:${primi_CPPFLAGS}>" ${primi_CXXFLAGS})
    target_link_options(primi_options INTERFACE ${primi_LDFLAGS})
    set(primi_hardening_flags ${primi_CPPFLAGS} ${primi_CXXFLAGS} ${primi_LDFLAGS})
    list(JOIN primi_hardening_flags " " primi_hardening_flags)
    message(STATUS "Hardening: ${primi_hardening_flags}")
endif()
