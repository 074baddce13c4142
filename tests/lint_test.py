#!/usr/bin/env python3
"""The lint checks: the layout of the C++ sources, and static analysis of the programs.

Usage: lint_test.py format SOURCE_DIR --tool=CLANG_FORMAT
       lint_test.py tidy SOURCE_DIR --tool=CLANG_TIDY --build=BUILD_DIR

format runs clang-format --dry-run --Werror, by the root's .clang-format, on every C++
file that git tracks (or, outside a git checkout, every one under the source folders).
tidy runs clang-tidy, by the root's .clang-tidy, on the sources of the programs with
the build's compile_commands.json. Each exits 77, which CTest reports as skipped, when
its tool is missing, and 1 on any finding.
"""

import argparse
import pathlib
import subprocess
import sys

SKIPPED = 77
CXX_SUFFIXES = (".cpp", ".hpp")
# Everything that git tracks there, whether or not a build compiles it.
CXX_FOLDERS = ("bench", "common", "elencora", "fattorizza", "tests")
# The programs' own sources: the shared library and the two programs.
PROGRAM_FOLDERS = ("common", "elencora", "fattorizza")


def cxx_files(source):
    """Every C++ file of the tree, as paths relative to source."""
    listed = subprocess.run(["git", "-C", str(source), "ls-files", "-z", "--", "*.cpp", "*.hpp"],
                            capture_output=True, text=True)
    if listed.returncode == 0 and listed.stdout:
        return sorted(name for name in listed.stdout.split("\0") if name)
    return sorted(str(path.relative_to(source)) for folder in CXX_FOLDERS
                  for path in (source / folder).rglob("*") if path.suffix in CXX_SUFFIXES)


def check_format(source, tool):
    files = cxx_files(source)
    if not files:
        print("no C++ files found under", source)
        return 1
    result = subprocess.run([tool, "--dry-run", "--Werror", *files], cwd=source)
    print(f"clang-format: {len(files)} files", "formatted" if result.returncode == 0
          else "not as .clang-format says; run: clang-format -i FILE...")
    return 0 if result.returncode == 0 else 1


def check_tidy(source, tool, build):
    if not (build / "compile_commands.json").is_file():
        print("no compile_commands.json in", build, "(configure with CMAKE_EXPORT_COMPILE_COMMANDS)")
        return SKIPPED
    files = [name for name in cxx_files(source)
             if name.endswith(".cpp") and name.split("/")[0] in PROGRAM_FOLDERS]
    result = subprocess.run([tool, "--quiet", "-p", str(build), *files], cwd=source,
                            capture_output=True, text=True)
    # clang-tidy counts the warnings it hid in system headers on standard error; the
    # findings, with their places, come on standard output.
    sys.stdout.write(result.stdout)
    findings = [line for line in result.stdout.splitlines() if ": error: " in line
                or ": warning: " in line]
    if result.returncode != 0 and not findings:
        sys.stdout.write(result.stderr)
    print(f"clang-tidy: {len(files)} files, {len(findings)} findings")
    return 0 if result.returncode == 0 and not findings else 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=("format", "tidy"))
    parser.add_argument("source", type=pathlib.Path)
    parser.add_argument("--tool", default="")
    parser.add_argument("--build", type=pathlib.Path)
    args = parser.parse_args()
    if not args.tool:
        print(f"the {args.check} check's tool is not installed")
        return SKIPPED
    if args.check == "format":
        return check_format(args.source, args.tool)
    return check_tidy(args.source, args.tool, args.build)


if __name__ == "__main__":
    sys.exit(main())
