# Cross build for 64-bit RISC-V Linux with Debian's riscv64 cross compilers, run under
# qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(PRIMI_CROSS_TRIPLET riscv64-linux-gnu)
set(PRIMI_QEMU_NAME qemu-riscv64)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
