# Shared by the MinGW-w64 toolchain files, which set PRIMI_MINGW_TRIPLET first.
# The posix thread model: GoogleTest, built here for the unit tests, needs std::mutex,
# which the win32 model's libstdc++ lacks. Linked statically, the programs still need
# no DLL beyond Windows' own.
set(CMAKE_C_COMPILER ${PRIMI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PRIMI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PRIMI_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PRIMI_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLLs to ship: the programs run on a bare Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
