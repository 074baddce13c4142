#pragma once

// The next-prime step in lanes, written once over an op set: a struct of a unit's types,
// sizes and a handful of operations on 32-bit lanes, each one or two of that unit's
// instructions. The proof that it decides every candidate as the one-division loop does
// comes first; the parts on the bound, the head and the groups stand beside the functions
// that they are about. docs/kernels.md gives each unit's instructions a group.
//
// The lane kernels try many odd divisors at once, with 32-bit multiplications only. For an
// odd candidate c with 5 <= c < 2^31:
//
// - The one-division loop tries the odd divisors 3, 5, ..., m, with m the largest odd d with
//   d (d - 1) <= c, since d - 1 <= c / d is d (d - 1) <= c for positive integers and
//   d (d - 1) grows with d; m <= 46341. It rejects c exactly when one of them divides c,
//   that is, when c is composite: the least prime factor p of a composite c has
//   p (p - 1) < p^2 <= c, so p <= m, and a prime c has no divisor d with 3 <= d <= m < c.
//   A kernel therefore decides as the loop does when it tries every prime up to m and no
//   number outside 2 to c - 1; it may try them in any order and grouping, and may try
//   numbers above m that are below c, whose dividing makes c composite too.
// - The wheel, the odd primes up to 47, and the table, the odd numbers from 49 to 46340
//   that no wheel prime divides (the wheel's coprimes, composites such as 53 * 53
//   included): every odd prime up to m is a wheel prime or in the table. A number that
//   shares a factor p with the wheel, a multiple of p, divides c only if p does, and p is
//   tried: so it decides nothing, and the table leaves it out. Of the 15,446 odd numbers
//   up to 46340 that 3 does not divide, the table keeps 6401.
// - Every wheel prime p is tried wherever p (p - 1) <= c: for the candidates below 2162 =
//   47 * 46 one candidate at a time, and from there on, where every one is within the
//   bound, in passes of as many candidates as a vector has lanes. Then the table's blocks
//   of 16 that c's bound takes (table_trials.hpp), every one of their divisors below c.
// - The constants are made by the compiler, the same in every run and read only: each
//   divisor's inverse x modulo 2^32 (by Newton's method, checked against the divisor),
//   each block's bound, and the quotient limits of the wheel's runs, the head's lanes and
//   the groups. Nothing is made at run time that outlives a call, and nothing is kept from
//   one candidate or call to the next. The wheel is the one list of primes; the table
//   holds every coprime of the wheel, composite or prime, as a wheel's table does.
// - q = c x modulo 2^32. If d divides c, q is the quotient c / d, so q d = c < 2^31.
//   If not, q d = c modulo 2^32 but q d != c, so q d >= 2^32. Hence d divides c
//   exactly when q d < 2^32, that is, when q <= (2^32 - 1) / d, compared unsigned: a
//   divisor's own quotient limit, as the passes and the head take it.
// - One limit for divisors from L to T with T < 2 L: (2^32 - 1) / T. A true quotient is
//   c / d <= c / L < (2^32 - 1) / T, since c T <= (2^31 - 1) (2 L - 1) < (2^32 - 1) L, so
//   it is at most the limit; a false one has q d >= 2^32 with d <= T, so q exceeds it.
//   Over a group of divisors in such a span, some lane divides exactly when the lanes'
//   smallest quotient is at most its limit: one multiply and one unsigned minimum a
//   vector, and one comparison a group.
//
// An op set gives:
// - vector, mask: a vector of `lanes` unsigned 32-bit lanes, and a set of lanes (a vector
//   of all-ones and zero lanes, or a bit mask);
// - lanes, 1, 4, 8 or 16; group, the vectors whose minima meet in one tree before one
//   comparison, a whole number of the table's blocks of 16 divisors; and look, the groups,
//   or the head's vectors, whose sets of lanes are joined before one branch;
// - splat(v) and load(p), `lanes` values from p, aligned to the vector's size; add and mul
//   (modulo 2^32); low(a, b), the unsigned minimum; at_most(a, b) = a <= b unsigned;
// - either(m, n) and any(m); lane_bits(m), the lanes of m as the bits of an integer, lane
//   i's as 2^i.
//
// Include this where the op set's target region is open (PRIMI_TARGET_REGION), and take
// the op set from an unnamed namespace there: every function of the step is then
// compiled for that unit, and no copy of it is shared with another file. The functions
// that are not templates of the op set make the constant tables at compile time, or are
// always inlined into the step.
//
// The step's parts, each in a header of its own under lanes/ with its part of the proof
// and including the parts that it builds on; in the order that they build on one
// another: tables.hpp, the wheel, the table, its blocks, head and groups, and their checks;
// passes.hpp, the wheel's primes, one candidate at a time and in passes; table_trials.hpp,
// the bound, the head and the groups; whole_step.hpp, next_prime_lanes, the kernels' one
// entry.

#include "common/next_prime/lanes/passes.hpp"
#include "common/next_prime/lanes/table_trials.hpp"
#include "common/next_prime/lanes/tables.hpp"
#include "common/next_prime/lanes/whole_step.hpp"
