# Cross build for 32-bit ARM Linux (ARMv7-A, hard float) with Debian's armhf cross
# compilers, run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(PRIMI_CROSS_TRIPLET arm-linux-gnueabihf)
set(PRIMI_QEMU_NAME qemu-arm)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
