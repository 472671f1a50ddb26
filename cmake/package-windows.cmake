# cmake --build --preset windows --target package: a ZIP to unpack anywhere,
# holding howa.exe, howa-cli.exe, the README and the LICENSE. Both programs
# are linked statically: the only libraries they load besides the system's
# are the archiver DLLs the user puts beside them.
install(TARGETS howa howa-cli RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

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
