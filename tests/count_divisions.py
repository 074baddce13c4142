#!/usr/bin/env python3
"""Checks that the built next_prime divides once per trial divisor.

Usage: count_divisions.py OBJDUMP LIBRARY

The quotient for the loop bound and the remainder for the divisibility test must
come from one hardware division; a second one doubles the cost of the walk.
"""

import re
import subprocess
import sys


def main():
    objdump, library = sys.argv[1:3]
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", "-C", library],
                             capture_output=True, text=True, check=True).stdout
    body = re.search(r"<next_prime\(int\)>:\n(.*?)(?:\n\n|\Z)", listing, re.S)
    if not body:
        print("next_prime(int) not found in", library)
        return 1
    divisions = [line.strip() for line in body.group(1).splitlines()
                 if re.search(r"\s(i?div)[lq]?\s", line)]
    for line in divisions:
        print(line)
    print(f"next_prime: {len(divisions)} division instructions")
    return 0 if len(divisions) == 1 else 1


if __name__ == "__main__":
    sys.exit(main())
