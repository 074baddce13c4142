#!/usr/bin/env python3
"""Checks that a translated manual page matches the English one it translates.

Usage: man_pages_test.py ENGLISH TRANSLATION

Both must have the same heading fields but the section name (date, source), the same
number of sections and subsections in the same order, and the same examples, byte for
byte: the English page is the reference, and a translation that falls behind it shows
here.
"""

import re
import shlex
import sys


def outline(page):
    lines = page.splitlines()
    heading = shlex.split(lines[0])[1:5]
    sections = [line.split()[0] for line in lines if line.startswith((".SH", ".SS"))]
    examples = re.findall(r"^\.EX\n(.*?)^\.EE$", page, re.S | re.M)
    return heading, sections, examples


def main():
    english, translation = (open(path).read() for path in sys.argv[1:3])
    failures = []
    (name, number, date, source), sections, examples = outline(english)
    (t_name, t_number, t_date, t_source), t_sections, t_examples = outline(translation)
    if (name, number, date, source) != (t_name, t_number, t_date, t_source):
        failures.append(f"heading {t_name, t_number, t_date, t_source} != {name, number, date, source}")
    if sections != t_sections:
        failures.append(f"sections {t_sections} != {sections}")
    if examples != t_examples:
        failures.append(f"examples differ: {t_examples} != {examples}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{sys.argv[2]}: {len(examples)} examples, {len(sections)} sections;",
          "0 failed" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
