# Cross build for 64-bit IBM Z Linux, which is big-endian, with Debian's s390x cross
# compilers, run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PRIMI_CROSS_TRIPLET s390x-linux-gnu)
set(PRIMI_QEMU_NAME qemu-s390x)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
