#!/usr/bin/env python3
"""Checks the division instructions of the built next-prime kernels.

Usage: count_divisions_test.py OBJDUMP LIBRARY

The one-division kernel must divide once per trial divisor: the quotient for the loop bound
and the remainder for the divisibility test come from one division, and a second one
doubles the cost of the walk. Where the instruction set has no divide instruction
(Debian's 32-bit ARM baseline), that division is one call of the C runtime's helper,
which gives both. RISC-V has no instruction that gives both: the remainder is a rem
beside the div, the pair that its M extension recommends so that a core can fuse the
two into one division, and only the quotients are counted there.

Every other kernel that the library has (next_prime_NAME), and every function of the
lane step compiled for an op set, must not divide at all, by instruction or by call:
their divisibility test is a multiplication by the divisor's inverse.
"""

import re
import subprocess
import sys

# The mnemonics that divide, by objdump's name of the object format's architecture: the
# integer divisions and any vector or floating-point one whose mnemonic says so.
DIVISIONS = {
    "x86": r"v?(i|s|u)?div\w*",
    "aarch64": r"[su]div|f?div\w*",
    "arm": r"[su]div|v?div\w*",
    "s390": r"d|dr|dl|dlr|dlg|dlgr|dsg|dsgr|dsgf|dsgfr|ddbr?|debr?|dxbr|vfd\w*",
    "powerpc": r"(div|mod)\w*|x?v?f?div\w*",
    "riscv": r"(div|rem)u?w?|f?div\.\w+|vf?div\w*|vf?rem\w*",
}
# Helpers that compilers call to divide where the instruction set cannot.
DIVISION_CALL = re.compile(r"R_\w+\s+(__aeabi_u?idiv\w*|__u?(div|mod)[sd]i3)\b")
# Only quotients count on RISC-V: see above.
RISCV_QUOTIENT = re.compile(r"divu?w?$")


def architecture(listing):
    """The architecture of objdump's 'file format' line: x86, aarch64, arm, ..."""
    found = re.search(r"file format (\S+)", listing)
    fmt = found.group(1) if found else ""
    for name, marks in (("x86", ("x86-64", "i386")), ("aarch64", ("aarch64",)),
                        ("arm", ("littlearm", "bigarm")), ("s390", ("s390",)),
                        ("powerpc", ("powerpc",)), ("riscv", ("riscv",))):
        if any(mark in fmt for mark in marks):
            return name
    sys.exit(f"unknown object format {fmt!r}")


def functions(listing):
    """Maps each function's demangled name to the lines of its body, labels within it
    included: a body runs from its symbol to the next symbol that is not a local
    label."""
    bodies = {}
    current = None
    for line in listing.splitlines():
        header = re.match(r"^[0-9a-f]+ <(.+)>:$", line)
        if header and not header.group(1).startswith("."):
            current = bodies.setdefault(header.group(1), [])
        elif current is not None and line.strip():
            current.append(line)
    return bodies


def main():
    objdump, library = sys.argv[1:3]
    listing = subprocess.run([objdump, "-dr", "--no-show-raw-insn", "-C", library],
                             capture_output=True, text=True, check=True).stdout
    arch = architecture(listing)
    division = re.compile(r"^\s*[0-9a-f]+:\s+(" + DIVISIONS[arch] + r")(\s|\.|$)")
    bodies = functions(listing)
    # Every kernel the library has, whatever its name, and the lane step's functions
    # that the compiler kept apart from them, instances over an op set.
    expected = {"next_prime_division(int)": 1}
    for name in bodies:
        if re.fullmatch(r"next_prime_\w+\(int\)", name) and name not in expected:
            expected[name] = 0
        elif re.search(r"<\(anonymous namespace\)::\w+_ops>", name):
            expected[name] = 0
    print("architecture:", arch)
    failed = False
    for name, count in expected.items():
        if name not in bodies:
            print(name, "not found in", library)
            failed = True
            continue
        divisions = [line.strip() for line in bodies[name]
                     if division.search(line) or DIVISION_CALL.search(line)]
        for line in divisions:
            print(" ", line)
        counted = divisions
        if arch == "riscv" and count:
            counted = [line for line in divisions if DIVISION_CALL.search(line)
                       or RISCV_QUOTIENT.match(line.split()[1])]
        print(f"{name}: {len(counted)} divisions, {count} expected")
        failed |= len(counted) != count
        # AArch64 divides without a remainder: it must come from the quotient (msub).
        if any(re.search(r"\s[su]div\s", line) for line in divisions) and arch == "aarch64":
            remainders = [line.strip() for line in bodies[name] if re.search(r"\smsub\s", line)]
            print(f"{name}: remainder from the quotient: {remainders}")
            failed |= not remainders
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
