#pragma once

// The next-prime step in lanes, written once over an op set: a struct of a unit's types,
// sizes and a handful of operations on 32-bit lanes, each one or two of that unit's
// instructions. The proof that it decides every candidate as the one-division loop does comes
// first, and its parts on 3, the differences, the bound and the passes of small
// candidates stand beside the functions that they are about; the instruction counts of
// each unit's later step are in docs/kernels.md.
//
// The lane kernels try many odd divisors at once, with 32-bit multiplications and
// additions only. For an odd candidate c with 5 <= c < 2^31:
//
// - The one-division loop tries the odd divisors 3, 5, ..., m, with m the largest odd d with
//   d (d - 1) <= c, since d - 1 <= c / d is d (d - 1) <= c for positive integers and
//   d (d - 1) grows with d; m <= 46341. It rejects c exactly when one of them divides c,
//   whichever it meets first: a kernel may try them in any order and grouping, and may
//   leave out any that cannot decide. It may count none above m, or, as the later steps
//   do, some above m but below c: a divisor D of c with m < D < c makes c composite,
//   and its least prime factor p then has p (p - 1) < p^2 <= c, so p <= m and the loop
//   rejects c too.
// - The lanes: the first step holds the 256 numbers d below 768 that are odd and not
//   multiples of 3 (d = 1 or 5 modulo 6), 1 included; the wide step the 2048 below 6144,
//   those 256 among them; a later step k, from 1 to 7, holds d + 6144 k for each of the
//   wide step's. Since 6144 = 6 * 1024, d + 6144 k = d modulo 6: no lane ever holds a
//   multiple of 3, and every odd number from 5 up that 3 does not divide is some lane's
//   at some step, once (the first step's are the wide step's first). Steps are taken
//   while their lowest divisor is at most m: k <= 7, since 6144 * 8 + 1 > 46341, and a
//   divisor is at most 6144 * 7 + 6143 = 49151, with every product d (d - 1) below 2^32.
// - The wide step: from 767 * 766 on, a candidate's first step goes on through the
//   wide step's lanes above 767, one multiply a lane. A candidate below 6143 * 6142 has
//   m <= 6141 and ends there; the others go on to the later steps from k = 1, whose
//   lowest divisor, 6145, is the next after 6143.
// - The first step's lanes, the wide step's with them, are constants that the compiler
//   makes, the same in every run and read only: each divisor d, its inverse x modulo
//   2^32 (by Newton's method, and checked below), the quotient limit and the bound; and
//   for the later steps each lane's inverse at step 1 and its differences there.
//   Nothing is made at run time that outlives a call, nothing is kept from one candidate
//   or call to the next, and no table holds primes.
// - q = c x modulo 2^32. If d divides c, q is the quotient c / d, so q d = c < 2^31.
//   If not, q d = c modulo 2^32 but q d != c, so q d >= 2^32. Hence d divides c
//   exactly when q d < 2^32, that is, when q <= (2^32 - 1) / d, compared unsigned: the
//   first step's limit of each lane. The lane of d = 1 takes the limit 0, which no
//   quotient c >= 5 meets.
// - One limit for divisors from dl to dt with dt < 2 dl: L = (2^32 - 1) / dt. A true
//   quotient is c / d <= c / dl < (2^32 - 1) / dt, since c dt <= (2^31 - 1) (2 dl - 1) <
//   (2^32 - 1) dl, so it is at most L; a false one has q d >= 2^32 with d <= dt, so
//   q > L. Vector 0 of the first step, which holds d = 1, keeps each lane's own limit;
//   the vectors after it go in chunks of whole vectors whose divisors all lie within
//   such a span, the wide step's in chunks of 64 lanes, and the later steps in runs: the
//   steps k0 to 2 k0 - 1 (1; 2 and 3; 4 to 7), whose top divisor 6144 (2 k0) - 1 <
//   2 (6144 k0 + 1). Over a chunk or a run, some lane divides exactly when the lanes'
//   smallest quotient is at most its limit. The list of chunks and runs, with their
//   limits, is the same for every candidate.
//
// An op set gives:
// - vector, mask: a vector of `lanes` unsigned 32-bit lanes, and a set of lanes (a vector
//   of all-ones and zero lanes, or a bit mask);
// - lanes, a power of two of at most 16, and group: the vectors whose later steps are
//   walked together, their quotients and two differences held in registers; look, the
//   groups whose sets of lanes are joined before one branch;
// - splat(v) and load(p), `lanes` values from p, aligned to the vector's size; add, sub
//   and mul (modulo 2^32); low(a, b), the unsigned minimum; at_most(a, b) = a <= b
//   unsigned;
// - either(m, n), but_not(m, n) = m and not n, none() and any(m); lane_bits(m), the
//   lanes of m as the bits of an integer, lane i's as 2^i.
//
// Include this where the op set's target region is open (PRIMI_TARGET_REGION), and take
// the op set from an unnamed namespace there: every function of the step is then
// compiled for that unit, and no copy of it is shared with another file. The functions
// that are not templates of the op set make the constant tables at compile time, or are
// always inlined into the step (three_divides, pass_table_in_memory).
//
// The step's parts, each in a header of its own under lanes/ with its part of the proof
// and including the parts that it builds on; in the order that they build on one
// another: tables.hpp, the constants, the tables, their chunks and runs, and the checks
// of both; three.hpp, 3 apart; passes.hpp, the passes of small candidates; first_step.hpp,
// the first and wide steps and the bound in them; later_steps.hpp, the differences, the
// bound in the later steps and their walk; whole_step.hpp, the whole step and
// next_prime_lanes, the kernels' one entry.

#include "common/next_prime/lanes/first_step.hpp"
#include "common/next_prime/lanes/later_steps.hpp"
#include "common/next_prime/lanes/passes.hpp"
#include "common/next_prime/lanes/tables.hpp"
#include "common/next_prime/lanes/three.hpp"
#include "common/next_prime/lanes/whole_step.hpp"
