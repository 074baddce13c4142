# Build type, language level, warnings and sanitizers, shared by every target.

# An unconfigured build is what a user runs, so it is optimised.
get_property(primi_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT primi_multi_config AND NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
    set_property(CACHE CMAKE_BUILD_TYPE PROPERTY STRINGS Debug Release RelWithDebInfo MinSizeRel)
endif()

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(PRIMI_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(PRIMI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer, no recovery" OFF)
option(PRIMI_FUZZ "Build the libFuzzer targets (Clang only)" OFF)

# Linked by every target of the project, so that all of them build the same way.
add_library(primi_options INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(primi_options INTERFACE
        -Wall -Wextra -Wpedantic -Wconversion -Wshadow
        $<$<BOOL:${PRIMI_WARNINGS_AS_ERRORS}>:-Werror>)
    if(PRIMI_SANITIZE)
        set(primi_sanitize_flags
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_compile_options(primi_options INTERFACE ${primi_sanitize_flags})
        target_link_options(primi_options INTERFACE ${primi_sanitize_flags})
    endif()
    if(PRIMI_FUZZ)
        target_compile_options(primi_options INTERFACE -fsanitize=fuzzer-no-link)
    endif()
endif()
