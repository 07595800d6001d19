# The Windows game's executable: a GUI program (no console), with its icon,
# its version information and a manifest that declares per-monitor DPI
# awareness, so that Windows does not blur the window on a high-DPI display.
set_target_properties(nightglaze PROPERTIES WIN32_EXECUTABLE ON)

# The icon is drawn by the asset generator, in the native build when this one
# is a cross build.
if(CMAKE_CROSSCOMPILING)
  set(NIGHTGLAZE_WINDOWS_ICON ${NIGHTGLAZE_HOST_BUILD}/icons/nightglaze.ico)
else()
  set(NIGHTGLAZE_WINDOWS_ICON ${CMAKE_BINARY_DIR}/icons/nightglaze.ico)
endif()
set(windows_resources ${CMAKE_BINARY_DIR}/windows)
string(REPLACE "." "," NIGHTGLAZE_VERSION_COMMAS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
configure_file(${CMAKE_SOURCE_DIR}/platform/windows/entry/nightglaze.manifest.in
               ${windows_resources}/nightglaze.manifest @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/platform/windows/entry/nightglaze.rc.in
               ${windows_resources}/nightglaze.rc @ONLY)
target_sources(nightglaze PRIVATE ${windows_resources}/nightglaze.rc)
set_source_files_properties(${windows_resources}/nightglaze.rc PROPERTIES
  OBJECT_DEPENDS "${NIGHTGLAZE_WINDOWS_ICON};${windows_resources}/nightglaze.manifest")
