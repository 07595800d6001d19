# A fontconfig configuration of the build's own, so that what the font build,
# the asset generator and the tests find does not depend on the other fonts
# a machine happens to have. It lists only the folders of the font package the
# setup script installs (fonts-klee), keeps its cache inside the build tree,
# and reads no user or system configuration.
#
# Sets NIGHTGLAZE_FONTCONFIG_FILE to the written file, in the scope of every
# folder that includes this (the file is written again only when it changes).

set(NIGHTGLAZE_FONT_PACKAGE fonts-klee CACHE STRING
    "The font package whose folders the build's fontconfig configuration lists")

# The folders that hold the package's font files, as the package manager
# lists them; failing that, the folder of the Klee One face the system finds.
set(build_font_dirs)
find_program(NIGHTGLAZE_DPKG_QUERY dpkg-query)
if(NIGHTGLAZE_DPKG_QUERY)
  execute_process(COMMAND ${NIGHTGLAZE_DPKG_QUERY} -L ${NIGHTGLAZE_FONT_PACKAGE}
                  OUTPUT_VARIABLE package_files ERROR_QUIET RESULT_VARIABLE dpkg_failed)
  if(NOT dpkg_failed)
    string(REPLACE "\n" ";" package_files "${package_files}")
    foreach(file ${package_files})
      if(file MATCHES "\\.(ttf|otf|ttc)$" AND EXISTS ${file})
        get_filename_component(dir ${file} DIRECTORY)
        list(APPEND build_font_dirs ${dir})
      endif()
    endforeach()
  endif()
endif()
if(NOT build_font_dirs)
  execute_process(COMMAND fc-match -f "%{family}|%{file}" "Klee One"
                  OUTPUT_VARIABLE klee_match ERROR_QUIET)
  if(klee_match MATCHES "^Klee One[^|]*\\|(.+)$")
    get_filename_component(dir ${CMAKE_MATCH_1} DIRECTORY)
    list(APPEND build_font_dirs ${dir})
  endif()
endif()
list(REMOVE_DUPLICATES build_font_dirs)
if(NOT build_font_dirs)
  message(WARNING "No folder of ${NIGHTGLAZE_FONT_PACKAGE} found: the build's fontconfig "
                  "configuration lists no fonts (Debian: scripts/deps.sh installs them)")
endif()

set(NIGHTGLAZE_FONTCONFIG_FILE ${CMAKE_BINARY_DIR}/fontconfig/fonts.conf)
set(build_font_lines "")
foreach(dir ${build_font_dirs})
  string(APPEND build_font_lines "  <dir>${dir}</dir>\n")
endforeach()
file(CONFIGURE OUTPUT ${NIGHTGLAZE_FONTCONFIG_FILE} CONTENT
"<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<!-- Written by the build: only the fonts of ${NIGHTGLAZE_FONT_PACKAGE}. -->
<fontconfig>
${build_font_lines}  <cachedir>${CMAKE_BINARY_DIR}/fontconfig/cache</cachedir>
</fontconfig>
" @ONLY)
