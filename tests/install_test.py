#!/usr/bin/env python3
"""Installs or packages a build into a temporary folder and checks what lands there.

Usage: install_test.py install BUILD_DIR
       install_test.py package BUILD_DIR {DEB,ZIP}
"""

import glob
import os
import subprocess
import sys
import tempfile
import zipfile

LINUX_FILES = [
    "usr/bin/elencora",
    "usr/bin/fattorizza",
    "usr/share/man/man1/elencora.1",
    "usr/share/man/man1/fattorizza.1",
    "usr/share/doc/primi/README.md",
]
WINDOWS_FILES = ["bin/elencora.exe", "bin/fattorizza.exe", "README.md"]

DIALOGUES = [
    ("usr/bin/elencora", b"20\n", b"Genera numeri primi fino a: 2\n3\n5\n7\n11\n13\n17\n19\n"),
    ("usr/bin/fattorizza", b"360\n",
     b"Software per fattorizzare numeri naturali\nDammi un numero: 2^3\n3^2\n5^1\n"),
]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def expect_files(present, expected):
    missing = sorted(set(expected) - set(present))
    if missing:
        fail(f"missing {missing}; found {sorted(present)}")


def listed_files(root):
    return [os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names]


def check_install(build):
    with tempfile.TemporaryDirectory() as destdir:
        subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], check=True,
                       env=dict(os.environ, DESTDIR=destdir), stdout=subprocess.DEVNULL)
        expect_files(listed_files(destdir), LINUX_FILES)
        for program, typed, expected in DIALOGUES:
            result = subprocess.run([os.path.join(destdir, program)], input=typed,
                                    capture_output=True, timeout=60)
            if result.stdout != expected or result.stderr:
                fail(f"installed {program}: {result.stdout!r} {result.stderr!r}")
    print("install: 1 passed, 0 failed")


def check_package(build, generator):
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["cpack", "-G", generator, "-B", out,
                        "--config", os.path.join(build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
        if generator == "DEB":
            (package,) = glob.glob(os.path.join(out, "*.deb"))
            contents = subprocess.run(["dpkg-deb", "-c", package], check=True,
                                      capture_output=True, text=True).stdout
            names = [line.split()[-1].removeprefix("./") for line in contents.splitlines()]
            expect_files(names, LINUX_FILES)
            depends = subprocess.run(["dpkg-deb", "-f", package, "Depends"], check=True,
                                     capture_output=True, text=True).stdout
            if "libc6" not in depends:
                fail(f"Depends: {depends!r}")
        else:
            (package,) = glob.glob(os.path.join(out, "*.zip"))
            with zipfile.ZipFile(package) as archive:
                # The archive holds one top folder named after the package.
                names = [name.split("/", 1)[1] for name in archive.namelist() if "/" in name]
            expect_files(names, WINDOWS_FILES)
    print(f"package {generator}: 1 passed, 0 failed")


def main():
    if sys.argv[1] == "install":
        check_install(sys.argv[2])
    else:
        check_package(sys.argv[2], sys.argv[3])


if __name__ == "__main__":
    main()
