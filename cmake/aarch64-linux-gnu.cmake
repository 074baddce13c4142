# Cross build for 64-bit ARM Linux with Debian's aarch64 cross compilers, run under
# qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PRIMI_CROSS_TRIPLET aarch64-linux-gnu)
set(PRIMI_QEMU_NAME qemu-aarch64)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
