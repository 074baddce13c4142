# Cross build for 64-bit little-endian POWER Linux with Debian's ppc64el cross
# compilers, run under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(PRIMI_CROSS_TRIPLET powerpc64le-linux-gnu)
set(PRIMI_QEMU_NAME qemu-ppc64le)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
