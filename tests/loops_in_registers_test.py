#!/usr/bin/env python3
"""Checks that the innermost loops of some x86 functions keep their state in registers.

Usage: loops_in_registers_test.py OBJDUMP FILE [--no-memory PATTERN]... [--no-stack PATTERN]...

Each PATTERN is a regular expression that must match at least one function of FILE (by
its demangled name, searched). In every function that a --no-memory pattern matches, no
instruction of an innermost loop may read or write memory: the floor's loops, whose
figure means nothing once a chain waits on a store and its reload. In every function that
a --no-stack pattern matches, no instruction of an innermost loop may address the stack
(through %rsp or %esp, and through %rbp or %ebp where the function makes it its frame
pointer, as Clang, which may keep any pointer there, does not): a spill, or a bound
reloaded at every trip, in a loop that is meant to run in registers.

An innermost loop runs from the target of a branch back to that branch, and holds no
other such loop. Address arithmetic (lea) and nops with memory forms touch no memory.
"""

import argparse
import re
import subprocess
import sys

INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
# A branch's or a call's symbolic target, whose name may hold parentheses.
SYMBOL = re.compile(r"<.*>")
BACKWARD_TARGET = re.compile(r"^(?:0x)?([0-9a-f]+) <")
MEMORY = re.compile(r"\(")
STACK = re.compile(r"\(%[re]?sp[,)]")
FRAME = re.compile(r"\(%[re]?(sp|bp)[,)]")
FRAME_POINTER = re.compile(r"^%[re]sp, ?%[re]bp$")
NO_ACCESS = re.compile(r"^(lea|nop)")


def functions(listing):
    """Maps each function's demangled name to its instructions, as (address, mnemonic,
    operands)."""
    bodies = {}
    current = None
    for line in listing.splitlines():
        header = re.match(r"^[0-9a-f]+ <(.+)>:$", line)
        if header:
            current = None if header.group(1).startswith(".") else bodies.setdefault(
                header.group(1), [])
            continue
        found = INSTRUCTION.match(line)
        if current is not None and found:
            current.append((int(found.group(1), 16), found.group(2), found.group(3)))
    return bodies


def innermost_loops(body):
    """The address ranges, first to last instruction, of the innermost loops."""
    loops = []
    for address, mnemonic, operands in body:
        target = BACKWARD_TARGET.match(operands)
        if mnemonic.startswith("j") and target and int(target.group(1), 16) <= address:
            loops.append((int(target.group(1), 16), address))
    return [(low, high) for low, high in loops
            if not any((l, h) != (low, high) and low <= l and h <= high for l, h in loops)]


def check(name, body, forbidden, what):
    if forbidden is STACK and any(mnemonic.startswith("mov") and FRAME_POINTER.match(operands)
                                  for _, mnemonic, operands in body):
        forbidden = FRAME
    loops = innermost_loops(body)
    if not loops:
        print(f"{name}: no loop found")
        return False
    found = [(address, mnemonic, operands) for low, high in loops
             for address, mnemonic, operands in body
             if low <= address <= high and not NO_ACCESS.match(mnemonic)
             and forbidden.search(SYMBOL.sub("", operands))]
    for address, mnemonic, operands in found:
        print(f"  {address:x}: {mnemonic} {operands}")
    print(f"{name}: {len(loops)} innermost loops, {len(found)} instructions that touch {what}")
    return not found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("objdump")
    parser.add_argument("file")
    parser.add_argument("--no-memory", action="append", default=[])
    parser.add_argument("--no-stack", action="append", default=[])
    args = parser.parse_args()
    listing = subprocess.run([args.objdump, "-d", "--no-show-raw-insn", "-C", args.file],
                             capture_output=True, text=True, check=True).stdout
    bodies = functions(listing)
    passed = True
    for patterns, forbidden, what in ((args.no_memory, MEMORY, "memory"),
                                      (args.no_stack, STACK, "the stack")):
        for pattern in patterns:
            names = [name for name in bodies if re.search(pattern, name)]
            if not names:
                print(f"no function of {args.file} matches {pattern!r}")
                passed = False
            for name in names:
                passed &= check(name, bodies[name], forbidden, what)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
