# Cross build for 32-bit x86 Linux with Debian's i686 cross compilers, run under
# qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PRIMI_CROSS_TRIPLET i686-linux-gnu)
set(PRIMI_QEMU_NAME qemu-i386)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
