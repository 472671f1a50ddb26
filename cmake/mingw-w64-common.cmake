# The part of the mingw-w64 cross build that both architectures share; the
# file that includes this one sets HOWA_MINGW_TRIPLE, CMAKE_SYSTEM_PROCESSOR
# and HOWA_MINGW_OTHER_TRIPLE (the other architecture, whose compiler builds
# the wrong-architecture library of the tests).
# The posix-thread variant of the compiler: the engine uses std::thread, which
# the win32-thread variant of this GCC does not offer.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${HOWA_MINGW_TRIPLE}-gcc-posix ${HOWA_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${HOWA_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${HOWA_MINGW_TRIPLE}-windres)
find_program(HOWA_OTHER_ARCH_CXX NAMES ${HOWA_MINGW_OTHER_TRIPLE}-g++-posix ${HOWA_MINGW_OTHER_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${HOWA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++, libgcc or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# GCC keeps the Windows stack 16-byte aligned but may spill AVX values with
# aligned 32-byte moves (GCC bug 54412); the assembler turns them into
# unaligned ones, so AVX2 code paths cannot fault on a misaligned stack.
set(HOWA_MINGW_FLAGS "-Wa,-muse-unaligned-vector-move ${HOWA_MINGW_ARCH_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${HOWA_MINGW_FLAGS}")
set(CMAKE_C_FLAGS_INIT "${HOWA_MINGW_FLAGS}")
