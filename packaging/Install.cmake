# Installing and packaging: the game under libexec, its data under
# share/nightglaze, a launcher on the PATH (games/) that runs the game in a folder of
# the user's own, the desktop entry, the AppStream metadata, the icons, the
# manual page, and a Debian package made with CPack (`cpack -G DEB` in the
# build folder).
include(GNUInstallDirs)

set(NIGHTGLAZE_APP_ID "org.example.nightglaze" CACHE STRING
    "Reverse-DNS id of the desktop entry and the AppStream metadata")
set(NIGHTGLAZE_HOMEPAGE "https://nightglaze.example.org/" CACHE STRING
    "The game's home page, for the package and the AppStream metadata")
set(NIGHTGLAZE_SCREENSHOT_URL "https://nightglaze.example.org/screenshot-play.png" CACHE STRING
    "Where docs/screenshot-play.png is published, for the AppStream metadata")
set(NIGHTGLAZE_MAINTAINER "Nightglaze developers <nightglaze@example.org>" CACHE STRING
    "Maintainer of the Debian package")
set(NIGHTGLAZE_LICENSE "LicenseRef-Nightglaze" CACHE STRING
    "Licence of the game's own files, as a short name of the copyright file")
set(NIGHTGLAZE_LICENSE_TEXT
    "The developers have not yet published the game under a licence; until they do, all rights are reserved."
    CACHE STRING "Text of NIGHTGLAZE_LICENSE in the copyright file")
set(NIGHTGLAZE_ICON nightglaze)
set(NIGHTGLAZE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

# The date of this version (for the AppStream metadata, the manual and the
# changelog) is the date of the last commit, so a rebuild of the same source
# gives the same files; today's without git.
set(release_epoch "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(release_epoch MATCHES "^[0-9]+$" AND "${saved_epoch}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
endif()
string(TIMESTAMP NIGHTGLAZE_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP NIGHTGLAZE_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# Where the installed pieces go, relative to the prefix.
set(NIGHTGLAZE_INSTALL_GAME ${CMAKE_INSTALL_LIBEXECDIR}/nightglaze/nightglaze)
set(NIGHTGLAZE_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/nightglaze)
# Debian keeps the commands of games in games/, which is on its PATH.
set(NIGHTGLAZE_INSTALL_LAUNCHER games CACHE STRING
    "Folder under the prefix for the launcher (on the PATH): games or bin")
file(RELATIVE_PATH LAUNCHER_TO_PREFIX /prefix/${NIGHTGLAZE_INSTALL_LAUNCHER} /prefix)

set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/nightglaze.in ${packaging_dir}/nightglaze @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/nightglaze.desktop.in
               ${packaging_dir}/${NIGHTGLAZE_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/nightglaze.metainfo.xml.in
               ${packaging_dir}/${NIGHTGLAZE_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/nightglaze.6.in ${packaging_dir}/nightglaze.6 @ONLY)

# The copyright file names the font's licence, taken from the copyright file
# of the font's source, which the font build reads too.
set(NIGHTGLAZE_FONT_HOLDERS "The Klee Project Authors")
set(NIGHTGLAZE_OFL_TEXT " See usr/share/nightglaze/data/cinecaption227-LICENSE.txt.")
if(EXISTS "${NIGHTGLAZE_FONT_COPYRIGHT}")
  file(READ "${NIGHTGLAZE_FONT_COPYRIGHT}" font_copyright)
  if(font_copyright MATCHES "\nCopyright: ([^\n]*)\nLicense: OFL-1.1\n")
    set(NIGHTGLAZE_FONT_HOLDERS "${CMAKE_MATCH_1}")
  endif()
  if(font_copyright MATCHES "\nLicense: OFL-1.1\n(( [^\n]*\n)+)")
    string(REGEX REPLACE "\n$" "" NIGHTGLAZE_OFL_TEXT "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "[ \t]+\n" "\n" NIGHTGLAZE_OFL_TEXT "${NIGHTGLAZE_OFL_TEXT}")
  endif()
endif()
set(NIGHTGLAZE_LICENSE_TEXT_INDENTED " ${NIGHTGLAZE_LICENSE_TEXT}")
set(NIGHTGLAZE_LICENSE_TEXT_SAVED "${NIGHTGLAZE_LICENSE_TEXT}")
set(NIGHTGLAZE_LICENSE_TEXT "${NIGHTGLAZE_LICENSE_TEXT_INDENTED}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${packaging_dir}/copyright @ONLY)
set(NIGHTGLAZE_LICENSE_TEXT "${NIGHTGLAZE_LICENSE_TEXT_SAVED}")

# The manual page and the changelog are compressed, as Debian keeps them.
file(WRITE ${packaging_dir}/changelog.Debian
  "nightglaze (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Version ${PROJECT_VERSION}.\n\n"
  " -- ${NIGHTGLAZE_MAINTAINER}  ${NIGHTGLAZE_RELEASE_DATE_RFC2822}\n")
find_program(NIGHTGLAZE_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${packaging_dir}/nightglaze.6.gz ${packaging_dir}/changelog.gz
  COMMAND ${NIGHTGLAZE_GZIP} -9nkf ${packaging_dir}/nightglaze.6
  COMMAND ${NIGHTGLAZE_GZIP} -9nc ${packaging_dir}/changelog.Debian > ${packaging_dir}/changelog.gz
  DEPENDS ${packaging_dir}/nightglaze.6 ${packaging_dir}/changelog.Debian
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(nightglaze_packaging_files ALL
  DEPENDS ${packaging_dir}/nightglaze.6.gz ${packaging_dir}/changelog.gz)

install(TARGETS nightglaze RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/nightglaze)
install(PROGRAMS ${packaging_dir}/nightglaze DESTINATION ${NIGHTGLAZE_INSTALL_LAUNCHER})
install(FILES ${NIGHTGLAZE_GAME_DIR}/data.dat DESTINATION ${NIGHTGLAZE_INSTALL_DATA})
install(FILES ${NIGHTGLAZE_DATA_DIR}/cinecaption227.ttf
              ${NIGHTGLAZE_DATA_DIR}/cinecaption227-LICENSE.txt
        DESTINATION ${NIGHTGLAZE_INSTALL_DATA}/data)
install(FILES ${packaging_dir}/${NIGHTGLAZE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${NIGHTGLAZE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${NIGHTGLAZE_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${packaging_dir}/nightglaze.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/nightglaze)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nightglaze)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Nightglaze developers")
set(CPACK_PACKAGE_CONTACT ${NIGHTGLAZE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small arcade game: swallow the nearing stars with black holes")
# The first line of the description is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Stars hang in the night sky and come nearer, wave after wave. Place black
holes with the mouse to swallow them before one reaches you. Far, fast stars
are worth most; a shooting star caught gives a wave of five holes.
.
An endless game and a three-minute timed game, with a picture that stays
crisp in a window of any size or full screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NIGHTGLAZE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NIGHTGLAZE_HOMEPAGE})
# The dependencies are read from the executable by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
