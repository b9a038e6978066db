# What `cmake --install` puts where, and the Debian package CPack builds from it
# (`cmake --build <dir> --target package`): the console and its tools, their manual pages, the
# desktop entry with its icon, the AppStream metainfo, the udev rule that lets the user at the
# seat open the processor, and the copyright file and changelog. Tests, benchmarks and the static
# libraries are not installed.
include(GNUInstallDirs)

set(MVT330_PACKAGE_MAINTAINER "MVT330 console developers <maintainers@users.noreply.c-seed-acddd8f7.example>"
    CACHE STRING "The Maintainer field of the package")
set(MVT330_HOMEPAGE "" CACHE STRING "The project's web page, for the package and the metainfo (none when empty)")
# udev reads /usr/lib/udev/rules.d, not a lib/ below another prefix: with /usr/local the rule
# has to be copied to /etc/udev/rules.d by hand (README.md).
set(MVT330_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING "Where the udev rule goes, below the prefix")
# The date of the release PROJECT_VERSION names, for the metainfo's release list.
set(MVT330_RELEASE_DATE "2026-12-15")

install(TARGETS mvt330 mvt330-sim mvt330-preset mvt330-update-sign RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages from each program's --help and --version.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(_mvt330_man_names
    "mvt330=tuning console for the MVT330 car-audio processor"
    "mvt330-sim=simulated MVT330 processor served over the report bridge"
    "mvt330-preset=show, compare, write and fit MVT330 preset files"
    "mvt330-update-sign=make keys for, sign and check MVT330 console updates")
  set(_mvt330_man_pages "")
  foreach(entry IN LISTS _mvt330_man_names)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 name)
    set(page "${CMAKE_BINARY_DIR}/man/${program}.1")
    add_custom_command(OUTPUT "${page}" "${page}.gz"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/man"
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
              ${HELP2MAN} --no-info --section=1 "--name=${name}" "--include=${PROJECT_SOURCE_DIR}/packaging/see-also.h2m"
              "--output=${page}" $<TARGET_FILE:${program}>
      COMMAND gzip -9nf --keep "${page}"
      DEPENDS ${program} "${PROJECT_SOURCE_DIR}/packaging/see-also.h2m"
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND _mvt330_man_pages "${page}")
    install(FILES "${page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  add_custom_target(man ALL DEPENDS ${_mvt330_man_pages})
else()
  message(STATUS "help2man not found: the manual pages are not made (scripts/setup-debian.sh installs it)")
endif()

# Desktop entry, icon and metainfo, named by the application's id.
if(MVT330_HOMEPAGE)
  set(MVT330_METAINFO_URL "\n  <url type=\"homepage\">${MVT330_HOMEPAGE}</url>")
else()
  set(MVT330_METAINFO_URL "")
endif()
string(REGEX REPLACE " <.*" "" MVT330_DEVELOPER_NAME "${MVT330_PACKAGE_MAINTAINER}")
configure_file(packaging/mvt330.desktop.in "${CMAKE_BINARY_DIR}/packaging/${MVT330_APP_ID}.desktop" @ONLY)
configure_file(packaging/mvt330.metainfo.xml.in "${CMAKE_BINARY_DIR}/packaging/${MVT330_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${MVT330_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${MVT330_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES res/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${MVT330_APP_ID}.png)
endforeach()
install(FILES packaging/70-mvt330.rules DESTINATION ${MVT330_UDEV_RULES_DIR})

# The licence of what the package holds, in Debian's machine-readable copyright form, and the
# changelog, gzipped as Debian keeps it (a native package: changelog.gz). Both name the
# maintainer the package names.
configure_file(packaging/copyright.in "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)
configure_file(packaging/changelog.in "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
  COMMAND gzip -9nf --keep "${CMAKE_BINARY_DIR}/packaging/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog"
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: mvt330_<version>_<architecture>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mvt330)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MVT330_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tuning console for the MVT330 car-audio processor")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop console that tunes the MVT330, a car-audio processor with six outputs, over USB:\n"
    "equaliser, crossovers, level, phase, mute, delay, limiter, main volume, noise gate, linked\n"
    "channel groups, device modes with names and preset files, in Simplified Chinese,\n"
    "Traditional Chinese or English. With the command-line tools mvt330-preset (preset files),\n"
    "mvt330-sim (a simulated processor) and mvt330-update-sign (signed updates), and the udev\n"
    "rule that lets the user logged in at the seat open the processor.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(MVT330_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MVT330_HOMEPAGE}")
endif()
# The libraries come from dpkg-shlibdeps. The fonts are asked for by name through fontconfig,
# which no library dependency shows: the Chinese texts need the CJK faces, and the layout is
# measured on the metric-compatible Latin faces. Qt's translations are files the console loads
# for the chosen language, so that Qt's own dialogs speak it too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-liberation2, qt6-translations-l10n")
include(CPack)
