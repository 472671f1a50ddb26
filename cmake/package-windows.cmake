# cmake --build --preset windows --target package: a ZIP to unpack anywhere,
# holding howa.exe, howa-cli.exe, a short guide in Japanese, the README and
# the LICENSE. Both programs are linked statically: the only libraries they
# load besides the system's are the archiver DLLs the user puts beside them.
install(TARGETS howa howa-cli RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

# The guide is kept as plain UTF-8 and goes into the ZIP with a byte order
# mark and CR LF: Notepad of every Windows then reads it as UTF-8 and breaks
# its lines, whatever the system's code page (code page 932 would show
# garbage on a system of another language).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(HOWA_GUIDE ${CMAKE_BINARY_DIR}/guide/お読みください.txt)
add_custom_command(OUTPUT ${HOWA_GUIDE}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/windows_text.py
          ${PROJECT_SOURCE_DIR}/data/windows/readme-ja.txt ${HOWA_GUIDE}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/windows_text.py ${PROJECT_SOURCE_DIR}/data/windows/readme-ja.txt)
add_custom_target(windows_guide ALL DEPENDS ${HOWA_GUIDE})
install(FILES ${HOWA_GUIDE} DESTINATION .)

set(CPACK_PACKAGE_NAME howa)
set(CPACK_PACKAGE_VENDOR "ホワリン")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(HOWA_WINDOWS_ARCH x86)
else()
  set(HOWA_WINDOWS_ARCH x64)
endif()
set(CPACK_PACKAGE_FILE_NAME "howa-${PROJECT_VERSION}-windows-${HOWA_WINDOWS_ARCH}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
