#!/usr/bin/env python3
"""Checks that a configure adds the hardening flags only where the packager passed none.

Usage: hardening_test.py CMAKE CXX_COMPILER SOURCE_DIR SCRATCH_DIR

Configures the source three times, without building: with no flags of the packager's, the
project adds its hardening flags and says so ("Hardening: ..."); with a packager's
CXXFLAGS or LDFLAGS that hold a hardening flag already (dpkg-buildflags' own, say), it
adds none, so that no flag is given twice.
"""

import os
import shutil
import subprocess
import sys


def configure(cmake, compiler, source, scratch, name, flags):
    build = os.path.join(scratch, name)
    shutil.rmtree(build, ignore_errors=True)
    env = {k: v for k, v in os.environ.items() if k not in ("CXXFLAGS", "CPPFLAGS", "LDFLAGS")}
    env.update(flags)
    result = subprocess.run([cmake, "-S", source, "-B", build, "-DBUILD_TESTING=OFF",
                             f"-DCMAKE_CXX_COMPILER={compiler}"],
                            env=env, capture_output=True, text=True)
    shutil.rmtree(build, ignore_errors=True)
    if result.returncode != 0:
        sys.exit(f"{name}: configure failed:\n{result.stdout}{result.stderr}")
    return "-- Hardening:" in result.stdout


def main():
    cmake, compiler, source, scratch = sys.argv[1:5]
    failures = []
    cases = [
        ("none", {}, True),
        ("cxxflags", {"CXXFLAGS": "-g -O2 -fstack-protector-strong -Wformat"}, False),
        ("ldflags", {"LDFLAGS": "-Wl,-z,relro"}, False),
    ]
    for name, flags, expected in cases:
        added = configure(cmake, compiler, source, scratch, name, flags)
        if added != expected:
            failures.append(f"{name}: {flags}: hardening {'added' if added else 'not added'}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(cases) - len(failures)} of {len(cases)} configures as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
