# Debian's hardening flags, as dpkg-buildflags gives them to a package build
# (with every hardening feature, bind-now included), for the optimised GCC and
# Clang builds on Linux (not the page's WebAssembly). The build type keeps its own optimisation and
# debug-information flags; Debug, sanitizer and fuzzing builds are left alone.
option(HOWA_DEBIAN_FLAGS "Build with the hardening flags of dpkg-buildflags" ON)
find_program(HOWA_DPKG_BUILDFLAGS dpkg-buildflags)
set(HOWA_DEBIAN_FLAGS_USED OFF)
if(HOWA_DEBIAN_FLAGS AND HOWA_DPKG_BUILDFLAGS AND NOT WIN32 AND NOT EMSCRIPTEN AND NOT HOWA_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(HOWA_DEBIAN_FLAGS_USED ON)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${HOWA_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g|ffile-prefix-map=|fdebug-prefix-map=)")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options("$<$<COMPILE_LANGUAGE:CXX,C>:${flags}>")
    endif()
  endforeach()
endif()
