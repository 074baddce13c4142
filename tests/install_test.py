#!/usr/bin/env python3
"""Installs or packages a build into a temporary folder and checks what lands there.

Usage: install_test.py install BUILD_DIR
       install_test.py package BUILD_DIR DEB [--lintian LINTIAN]

With --lintian, the package is held to Debian's policy as well; an empty LINTIAN
(not found) checks the rest and exits 77, which CTest reports as skipped.
       install_test.py package BUILD_DIR ZIP --objdump OBJDUMP
"""

import argparse
import glob
import gzip
import os
import subprocess
import sys
import tempfile
import zipfile

# What every install holds, and what only a plain install or only the Debian package
# adds: the package states the licence in its own copyright file.
COMMON_FILES = [
    "usr/bin/elencora",
    "usr/bin/fattorizza",
    "usr/share/man/man1/elencora.1.gz",
    "usr/share/man/man1/fattorizza.1.gz",
    "usr/share/man/it/man1/elencora.1.gz",
    "usr/share/man/it/man1/fattorizza.1.gz",
    "usr/share/doc/primi/README",
]
INSTALL_FILES = COMMON_FILES + ["usr/share/doc/primi/LICENSE"]
DEB_FILES = COMMON_FILES + ["usr/share/doc/primi/changelog.gz", "usr/share/doc/primi/copyright"]
WINDOWS_FILES = ["bin/elencora.exe", "bin/fattorizza.exe", "README.txt", "LEGGIMI.txt",
                 "LICENSE.txt"]

DIALOGUES = [
    ("usr/bin/elencora", b"20\n", b"Genera numeri primi fino a: 2\n3\n5\n7\n11\n13\n17\n19\n"),
    ("usr/bin/fattorizza", b"360\n",
     b"Software per fattorizzare numeri naturali\nDammi un numero: 2^3\n3^2\n5^1\n"),
]


# What CTest takes for a skipped test.
SKIPPED = 77


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def expect_files(present, expected):
    missing = sorted(set(expected) - set(present))
    extra = sorted(set(present) - set(expected))
    if missing or extra:
        fail(f"missing {missing}, not expected {extra}")


def listed_files(root):
    return [os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names]


def check_install(build):
    with tempfile.TemporaryDirectory() as destdir:
        subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], check=True,
                       env=dict(os.environ, DESTDIR=destdir), stdout=subprocess.DEVNULL)
        expect_files(listed_files(destdir), INSTALL_FILES)
        for program, typed, expected in DIALOGUES:
            result = subprocess.run([os.path.join(destdir, program)], input=typed,
                                    capture_output=True, timeout=60)
            if result.stdout != expected or result.stderr:
                fail(f"installed {program}: {result.stdout!r} {result.stderr!r}")
    print("install: 1 passed, 0 failed")


def check_lintian(lintian, package):
    """Debian's policy checks: no error, no warning, and the programs bound at once."""
    result = subprocess.run([lintian, "--pedantic", "-I", package], capture_output=True,
                            text=True, env=dict(os.environ, LANG="C.UTF-8"))
    print(result.stdout, end="")
    tags = [line for line in result.stdout.splitlines()
            if line.startswith(("E:", "W:")) or "hardening-no-bindnow" in line]
    if tags or result.returncode not in (0, 1) or "E:" in result.stderr:
        fail(f"lintian: {tags} {result.stderr.strip()!r}")


def check_deb(package, lintian):
    fields = {name: subprocess.run(["dpkg-deb", "-f", package, name], check=True,
                                   capture_output=True, text=True).stdout.strip()
              for name in ("Depends", "Version")}
    if "libc6" not in fields["Depends"]:
        fail(f"Depends: {fields['Depends']!r}")
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["dpkg-deb", "-x", package, root], check=True)
        expect_files(listed_files(root), DEB_FILES)
        docs = os.path.join(root, "usr/share/doc/primi")
        with gzip.open(os.path.join(docs, "changelog.gz"), "rt") as changelog:
            first = changelog.readline()
        if not first.startswith(f"primi ({fields['Version']}) "):
            fail(f"changelog starts {first!r}, package version {fields['Version']}")
        with open(os.path.join(docs, "copyright")) as copyright:
            text = copyright.read()
        if "the primi developers" not in text or "License: Expat" not in text:
            fail(f"copyright: {text[:300]!r}")
        for page in ("man1/elencora", "man1/fattorizza", "it/man1/elencora", "it/man1/fattorizza"):
            with gzip.open(os.path.join(root, f"usr/share/man/{page}.1.gz"), "rt") as text:
                heading = text.readline()
            if f'"primi {fields["Version"]}"' not in heading:
                fail(f"{page}.1 heading {heading!r}")
    if lintian:
        check_lintian(lintian, package)
    elif lintian is not None:
        print("lintian not found: the contents are checked, Debian's policy is not")
        sys.exit(SKIPPED)


def check_zip(package, objdump):
    with tempfile.TemporaryDirectory() as root:
        with zipfile.ZipFile(package) as archive:
            archive.extractall(root)
        # The archive holds one top folder named after the package.
        (top,) = os.listdir(root)
        top = os.path.join(root, top)
        expect_files(listed_files(top), WINDOWS_FILES)
        for name in ("README.txt", "LEGGIMI.txt", "LICENSE.txt"):
            with open(os.path.join(top, name), "rb") as text:
                data = text.read()
            if data.count(b"\n") == 0 or data.count(b"\n") != data.count(b"\r\n"):
                fail(f"{name} does not end its lines with CR LF")
        for program in ("elencora.exe", "fattorizza.exe"):
            symbols = subprocess.run([objdump, "-t", os.path.join(top, "bin", program)],
                                     check=True, capture_output=True, text=True).stdout
            if "no symbols" not in symbols:
                fail(f"{program} is not stripped")


def check_package(build, generator, check):
    """Makes the build's package with generator and hands its path to check."""
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["cpack", "-G", generator, "-B", out,
                        "--config", os.path.join(build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
        (package,) = glob.glob(os.path.join(out, f"*.{generator.lower()}"))
        check(package)
    print(f"package {generator}: 1 passed, 0 failed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("action", choices=["install", "package"])
    parser.add_argument("build")
    parser.add_argument("generator", nargs="?", choices=["DEB", "ZIP"])
    parser.add_argument("--lintian")
    parser.add_argument("--objdump")
    args = parser.parse_args()
    if args.action == "install":
        check_install(args.build)
    elif args.generator == "DEB":
        check_package(args.build, "DEB", lambda package: check_deb(package, args.lintian))
    else:
        check_package(args.build, "ZIP", lambda package: check_zip(package, args.objdump))

if __name__ == "__main__":
    main()
