#pragma once

// Compiles the code between the two for more of the instruction set than the build's
// baseline, so that only the kernel that the CPU has is ever run: every function defined
// there, template instances included, is compiled for the features named.
#define PRIMI_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define PRIMI_TARGET_REGION(features)                                                              \
    PRIMI_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define PRIMI_END_TARGET_REGION _Pragma("clang attribute pop")
#else
#define PRIMI_TARGET_REGION(features) _Pragma("GCC push_options") PRIMI_PRAGMA(GCC target(features))
#define PRIMI_END_TARGET_REGION _Pragma("GCC pop_options")
#endif

// Inlined at every optimisation level, so that a group's state stays in registers as the
// step is written, whatever the build's flags.
#define PRIMI_INLINE inline __attribute__((always_inline))

// A loop whose trip count the compiler knows, unrolled: by GCC up to `most` times, and by
// Clang fully, whatever `most`. Clang takes a count for a factor, and left loops of 3, 7
// or 15 trips rolled unless told to unroll them fully.
#if defined(__clang__)
#define PRIMI_UNROLL(most) _Pragma("clang loop unroll(full)")
#else
#define PRIMI_UNROLL(most) PRIMI_PRAGMA(GCC unroll most)
#endif
