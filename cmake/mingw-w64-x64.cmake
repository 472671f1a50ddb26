# Cross build for 64-bit Windows (x64) with Debian's mingw-w64. It cannot load
# the 32-bit archiver DLLs; the windows preset's 32-bit build can.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HOWA_MINGW_TRIPLE x86_64-w64-mingw32)
set(HOWA_MINGW_OTHER_TRIPLE i686-w64-mingw32)
set(HOWA_MINGW_ARCH_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
