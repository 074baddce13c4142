#!/usr/bin/env python3
"""Checks the version information and the manifest inside a Windows program.

Usage: pe_resources_test.py PROGRAM.exe NAME VERSION

Walks the PE resource directory itself, so that what Explorer's Details tab and the
Windows loader read is what is checked: the VERSIONINFO strings and fixed version,
and the RT_MANIFEST with asInvoker and the supported systems.
"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_VERSION = 16
RT_MANIFEST = 24

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def resources(image):
    """Every resource as {type: data} (the first name and language of each type)."""
    (pe_offset,) = struct.unpack_from("<I", image, 0x3C)
    if image[pe_offset:pe_offset + 4] != b"PE\0\0":
        sys.exit("not a PE image")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe_offset + 6)
    optional = pe_offset + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rva, _ = struct.unpack_from("<II", image, directories + 2 * 8)
    if rva == 0:
        return {}

    def offset_of(address):
        table = optional + optional_size
        for i in range(sections):
            size, start, _, raw = struct.unpack_from("<IIII", image, table + 40 * i + 8)
            if start <= address < start + max(size, 1):
                return raw + address - start
        sys.exit(f"address {address:#x} is in no section")

    base = offset_of(rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", image, base + directory + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", image, base + directory + 16 + 8 * i)

    found = {}
    for kind, target in entries(0):
        node = target
        while node & 0x80000000:  # down through the name and language levels
            node = next(entries(node & 0x7FFFFFFF))[1]
        data_rva, size = struct.unpack_from("<II", image, base + node)
        found[kind] = image[offset_of(data_rva):offset_of(data_rva) + size]
    return found


def version_strings(block):
    """The fixed file version and the key-value strings of a VS_VERSIONINFO block."""
    strings = {}
    fixed = None

    def walk(offset, end):
        nonlocal fixed
        while offset + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", block, offset)
            if length == 0:
                break
            key_end = offset + 6
            while block[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = block[offset + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if key == "VS_VERSION_INFO":
                fixed = struct.unpack_from("<IIII", block, value)
                walk((value + value_length + 3) & ~3, offset + length)
            elif key in ("StringFileInfo", "VarFileInfo") or (kind == 1 and value_length == 0):
                walk(value, offset + length)
            elif kind == 1:
                text = block[value:value + 2 * value_length].decode("utf-16-le")
                strings[key] = text.rstrip("\0")
            offset = (offset + length + 3) & ~3

    walk(0, len(block))
    return fixed, strings


def main():
    path, name, version = sys.argv[1:4]
    with open(path, "rb") as program:
        found = resources(program.read())

    check(RT_VERSION in found, "no VERSIONINFO resource")
    if RT_VERSION in found:
        fixed, strings = version_strings(found[RT_VERSION])
        check(fixed is not None and fixed[0] == 0xFEEF04BD, "no fixed file information")
        if fixed:
            numbers = [fixed[2] >> 16, fixed[2] & 0xFFFF, fixed[3] >> 16, fixed[3] & 0xFFFF]
            wanted = [int(part) for part in version.split(".")] + [0]
            check(numbers == wanted[:4], f"file version {numbers}, expected {wanted[:4]}")
        expected = {
            "FileVersion": version,
            "ProductVersion": version,
            "ProductName": "primi",
            "OriginalFilename": f"{name}.exe",
        }
        for key, value in expected.items():
            check(strings.get(key) == value, f"{key} is {strings.get(key)!r}, expected {value!r}")
        check(bool(strings.get("FileDescription")), "no FileDescription")
        check("the primi developers" in strings.get("LegalCopyright", ""),
              f"LegalCopyright is {strings.get('LegalCopyright')!r}")

    check(RT_MANIFEST in found, "no manifest resource")
    if RT_MANIFEST in found:
        manifest = ElementTree.fromstring(found[RT_MANIFEST])
        v3 = "{urn:schemas-microsoft-com:asm.v3}"
        level = manifest.find(f".//{v3}requestedExecutionLevel")
        check(level is not None and level.get("level") == "asInvoker", "not asInvoker")
        systems = manifest.findall(".//{urn:schemas-microsoft-com:compatibility.v1}supportedOS")
        # Windows 10 and 11 at least, or the program runs as if on Vista.
        ids = {system.get("Id") for system in systems}
        check("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" in ids, f"supported systems {ids}")

    print(f"{name} resources: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
