# Cross build for 32-bit Windows (x86) with Debian's mingw-w64: the archiver
# DLLs users have are 32-bit, and only a 32-bit process can load them.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(HOWA_MINGW_TRIPLE i686-w64-mingw32)
set(HOWA_MINGW_OTHER_TRIPLE x86_64-w64-mingw32)
# SSE2 (every x86 CPU Windows still runs on has it) compiles the SSE2 decoder
# kernel in. A 32-bit Windows stack is only 4-byte aligned on entry from
# system code (thread starts, callbacks): functions that keep SSE values on
# the stack realign it themselves.
set(HOWA_MINGW_ARCH_FLAGS "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
