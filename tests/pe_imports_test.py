#!/usr/bin/env python3
"""Checks that a Windows program imports no DLL but the allowed ones.

Usage: pe_imports_test.py OBJDUMP PROGRAM DLL [DLL ...]

Names are compared without regard to case, as Windows does.
"""

import re
import subprocess
import sys


def main():
    objdump, program, *allowed = sys.argv[1:]
    headers = subprocess.run([objdump, "-p", program], capture_output=True, text=True,
                             check=True).stdout
    imported = re.findall(r"DLL Name: (\S+)", headers)
    unexpected = [name for name in imported if name.lower() not in {a.lower() for a in allowed}]
    print(f"{program}: imports {imported}")
    if not imported or unexpected:
        print("FAIL: not allowed:", unexpected or "no imports found")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
