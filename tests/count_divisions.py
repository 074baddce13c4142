#!/usr/bin/env python3
"""Checks the division instructions of the built next-prime kernels.

Usage: count_divisions.py OBJDUMP LIBRARY

The scalar kernel must divide exactly once per trial divisor: the quotient for the
loop bound and the remainder for the divisibility test come from one division, and a
second one doubles the cost of the walk. The vector kernels, where the library has
them, must not divide at all: their divisibility test is a multiplication by the
divisor's inverse.
"""

import re
import subprocess
import sys

# Integer division on x86 (div, idiv) and AArch64 (sdiv, udiv), and any vector or
# floating-point division whose mnemonic says so.
DIVISION = re.compile(r"^\s*[0-9a-f]+:\s+(v?(i|s|u)?div\w*)\b")


def functions(listing):
    """Maps each function's demangled name to the lines of its body."""
    bodies = {}
    for match in re.finditer(r"<([^>\n]+)>:\n(.*?)(?=\n\n|\Z)", listing, re.S):
        bodies[match.group(1)] = match.group(2).splitlines()
    return bodies


def main():
    objdump, library = sys.argv[1:3]
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", "-C", library],
                             capture_output=True, text=True, check=True).stdout
    bodies = functions(listing)
    expected = {"next_prime_scalar(int)": 1}
    for name in ("next_prime_sse41(int)", "next_prime_avx2(int)", "next_prime_avx512(int)",
                 "next_prime_neon(int)"):
        if name in bodies:
            expected[name] = 0
    failed = False
    for name, count in expected.items():
        if name not in bodies:
            print(name, "not found in", library)
            failed = True
            continue
        divisions = [line.strip() for line in bodies[name] if DIVISION.search(line)]
        for line in divisions:
            print(" ", line)
        print(f"{name}: {len(divisions)} division instructions, {count} expected")
        failed |= len(divisions) != count
        # AArch64 divides without a remainder: it must come from the quotient (msub).
        if any(re.search(r"\s[su]div\s", line) for line in divisions):
            remainders = [line.strip() for line in bodies[name] if re.search(r"\smsub\s", line)]
            print(f"{name}: remainder from the quotient: {remainders}")
            failed |= not remainders
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
