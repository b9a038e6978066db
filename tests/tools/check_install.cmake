# Installs the build into a fresh folder and checks the files against what the package must hold:
# the programs, the udev rule, the desktop entry with the icon it names in every hicolor size,
# the metainfo, the copyright file and the changelog, and (with help2man) a manual page per
# program; and nothing else, so no test, benchmark or library slips in.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DVERSION=... -DMAN_PAGES=ON|OFF -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${error}")
endif()

set(programs mvt330 mvt330-sim mvt330-preset mvt330-update-sign)
set(expected lib/udev/rules.d/70-mvt330.rules share/applications/${APP_ID}.desktop
             share/metainfo/${APP_ID}.metainfo.xml share/doc/mvt330/copyright share/doc/mvt330/changelog.gz)
foreach(program IN LISTS programs)
  list(APPEND expected bin/${program})
  if(MAN_PAGES)
    list(APPEND expected share/man/man1/${program}.1.gz)
  endif()
endforeach()
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
list(SORT expected)
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  message(FATAL_ERROR "installed files differ: missing [${missing}], not expected [${extra}]")
endif()

# The desktop entry starts an installed program and names the installed icon.
file(STRINGS "${PREFIX}/share/applications/${APP_ID}.desktop" exec REGEX "^Exec=")
file(STRINGS "${PREFIX}/share/applications/${APP_ID}.desktop" icon REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec}")
if(NOT EXISTS "${PREFIX}/bin/${exec}" OR NOT icon STREQUAL "Icon=${APP_ID}")
  message(FATAL_ERROR "the desktop entry starts '${exec}' with '${icon}'")
endif()
# The copyright file is in Debian's machine-readable form and gives the licence of every file
# of the package; the changelog's latest entry is this version's.
file(STRINGS "${PREFIX}/share/doc/mvt330/copyright" copyright)
list(GET copyright 0 format)
if(NOT format STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
   OR NOT copyright MATCHES "Files: \\*;Copyright: [0-9]+ [^;]+;License: Expat"
   OR NOT copyright MATCHES "License: Expat;.*Permission is hereby granted")
  message(FATAL_ERROR "the copyright file is not the machine-readable one with the MIT (Expat) licence")
endif()
execute_process(COMMAND gzip -dc "${PREFIX}/share/doc/mvt330/changelog.gz" OUTPUT_VARIABLE changelog
                RESULT_VARIABLE result)
string(REGEX MATCH "^mvt330 \\(([^)]+)\\)" first "${changelog}")
if(NOT result EQUAL 0 OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the changelog's latest entry is '${first}', not version ${VERSION}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
