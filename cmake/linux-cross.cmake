# Shared by the Linux cross toolchain files, which set PRIMI_CROSS_TRIPLET,
# CMAKE_SYSTEM_PROCESSOR and PRIMI_QEMU_NAME first. The programs and the tests run under
# qemu's user-mode emulator, which loads the target's C and C++ libraries from the
# target's sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PRIMI_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PRIMI_CROSS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PRIMI_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PRIMI_QEMU ${PRIMI_QEMU_NAME} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PRIMI_QEMU};-L;/usr/${PRIMI_CROSS_TRIPLET}")
