# The Windows packages: a portable zip (cpack -G ZIP) and a per-user NSIS
# installer (the windows_installer target), both holding the same files:
# nightglaze.exe, nightglaze-pack.exe (the archive tool, a console program),
# data.dat, the font with its licence, the licences of the
# libraries built into the executable and a README for Windows players.
set(NIGHTGLAZE_WINDOWS_PACKAGE Nightglaze-${PROJECT_VERSION}-win64)

install(TARGETS nightglaze nightglaze-pack RUNTIME DESTINATION .)
install(FILES ${NIGHTGLAZE_GAME_DIR}/data.dat DESTINATION .)
install(FILES ${NIGHTGLAZE_DATA_DIR}/cinecaption227.ttf
              ${NIGHTGLAZE_DATA_DIR}/cinecaption227-LICENSE.txt
        DESTINATION data)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)
# scripts/build-windows.sh gathers the libraries' licences beside them.
if(EXISTS ${NIGHTGLAZE_WINDOWS_PREFIX}/licenses)
  install(DIRECTORY ${NIGHTGLAZE_WINDOWS_PREFIX}/licenses/ DESTINATION licenses)
endif()

# Packing builds only what it ships, not every target.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Nightglaze)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Nightglaze developers")
set(CPACK_PACKAGE_FILE_NAME ${NIGHTGLAZE_WINDOWS_PACKAGE})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The installer: the same files, installed stripped into a staging folder,
# then made into one setup program by Debian's makensis.
find_program(NIGHTGLAZE_MAKENSIS makensis)
if(NIGHTGLAZE_MAKENSIS)
  set(staging ${CMAKE_BINARY_DIR}/installer-staging)
  set(NIGHTGLAZE_INSTALLER ${CMAKE_BINARY_DIR}/${NIGHTGLAZE_WINDOWS_PACKAGE}-setup.exe)
  set(NIGHTGLAZE_INSTALLER_STAGING ${staging})
  # The uninstaller removes what is listed here and nothing else; the
  # licences are listed when the installer is made (installer.cmake).
  set(NIGHTGLAZE_INSTALLER_DELETES "@NIGHTGLAZE_INSTALLER_DELETES@")
  set(NIGHTGLAZE_INSTALLER_RMDIRS "@NIGHTGLAZE_INSTALLER_RMDIRS@")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi.in
                 ${CMAKE_BINARY_DIR}/installer.nsi.in @ONLY)
  add_custom_target(windows_installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${staging} --strip
    COMMAND ${CMAKE_COMMAND} -DSTAGING=${staging} -DTEMPLATE=${CMAKE_BINARY_DIR}/installer.nsi.in
            -DSCRIPT=${CMAKE_BINARY_DIR}/installer.nsi
            -P ${CMAKE_SOURCE_DIR}/packaging/windows/installer.cmake
    COMMAND ${NIGHTGLAZE_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${CMAKE_BINARY_DIR}/installer.nsi
    DEPENDS nightglaze nightglaze-pack
    COMMENT "Making ${NIGHTGLAZE_WINDOWS_PACKAGE}-setup.exe"
    VERBATIM)
endif()
