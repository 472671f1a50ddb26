# Run by cpack after it built the Debian package. CPack gives every package
# with a library under /usr/lib a postinst and postrm that call ldconfig; the
# program's own libraries live in the private /usr/lib/howa, found through
# the programs' run path, so ldconfig has nothing to do for them. The package
# is built again without those two scripts.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} -R "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    set(path "${tree}/DEBIAN/${script}")
    if(EXISTS "${path}")
      # Only CPack's own script, which does nothing but call ldconfig.
      file(STRINGS "${path}" lines)
      set(rest "")
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(NOT line MATCHES "^(#!/bin/sh|set -e|ldconfig|fi|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|)$")
          string(APPEND rest "${line}")
        endif()
      endforeach()
      if(rest STREQUAL "")
        file(REMOVE "${path}")
      endif()
    endif()
  endforeach()
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz -b "${tree}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
