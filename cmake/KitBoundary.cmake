# Only platform/ may include the headers of SDL, pixman, FreeType and
# fontconfig. Every
# other target links nightglaze_kit_boundary, whose include folder holds a
# stand-in for each of those headers, under every name it can be reached by
# (<SDL.h>, <SDL2/SDL.h>, <pixman.h>, <ft2build.h>, <freetype/freetype.h>,
# <fontconfig/fontconfig.h>, ...). The
# folder is searched before the system's, so such an include outside the kit
# stops the compile with a message instead of being found by a grep later.

set(boundary_dir ${CMAKE_BINARY_DIR}/kit-boundary)
set(boundary_message "SDL, pixman, FreeType, fontconfig and the sound codec are included by platform/ only; use platform/Kit.h")

# Writes a stand-in for every header of `folder`, reached as <name.h> when
# `bare` is set and as <prefix/name.h> always.
function(nightglaze_shadow_headers folder prefix bare)
  file(GLOB headers ${folder}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    set(content "#error \"${boundary_message} (${prefix}/${name})\"\n")
    file(CONFIGURE OUTPUT ${boundary_dir}/${prefix}/${name} CONTENT "${content}")
    if(bare)
      file(CONFIGURE OUTPUT ${boundary_dir}/${name} CONTENT "${content}")
    endif()
  endforeach()
endfunction()

find_path(NIGHTGLAZE_SDL2_HEADERS SDL.h PATHS ${SDL2_INCLUDE_DIRS} PATH_SUFFIXES SDL2 REQUIRED)
find_path(NIGHTGLAZE_PIXMAN_HEADERS pixman.h PATHS ${PIXMAN_INCLUDE_DIRS} PATH_SUFFIXES pixman-1 REQUIRED)
find_path(NIGHTGLAZE_FREETYPE_HEADERS ft2build.h PATHS ${FREETYPE_INCLUDE_DIRS} PATH_SUFFIXES freetype2 REQUIRED)
nightglaze_shadow_headers(${NIGHTGLAZE_SDL2_HEADERS} SDL2 ON)
nightglaze_shadow_headers(${NIGHTGLAZE_PIXMAN_HEADERS} pixman-1 ON)
nightglaze_shadow_headers(${NIGHTGLAZE_FREETYPE_HEADERS} freetype2 ON)
nightglaze_shadow_headers(${NIGHTGLAZE_FREETYPE_HEADERS}/freetype freetype OFF)
# The sound codec's headers, reached as <vorbis/...> and <ogg/...>.
find_path(NIGHTGLAZE_VORBIS_HEADERS vorbis/codec.h PATHS ${VORBIS_INCLUDE_DIRS} REQUIRED)
find_path(NIGHTGLAZE_OGG_HEADERS ogg/ogg.h PATHS ${VORBIS_INCLUDE_DIRS} REQUIRED)
nightglaze_shadow_headers(${NIGHTGLAZE_VORBIS_HEADERS}/vorbis vorbis OFF)
nightglaze_shadow_headers(${NIGHTGLAZE_OGG_HEADERS}/ogg ogg OFF)
# fontconfig is looked for on Linux only; its fence stands wherever it is.
if(FONTCONFIG_FOUND)
  find_path(NIGHTGLAZE_FONTCONFIG_HEADERS fontconfig/fontconfig.h PATHS ${FONTCONFIG_INCLUDE_DIRS} REQUIRED)
  nightglaze_shadow_headers(${NIGHTGLAZE_FONTCONFIG_HEADERS}/fontconfig fontconfig OFF)
endif()

add_library(nightglaze_kit_boundary INTERFACE)
target_include_directories(nightglaze_kit_boundary BEFORE INTERFACE ${boundary_dir})

# The proof that the fence holds: each probe includes one of the kit's
# libraries the way game code might, and its test passes only when the
# compile stops with the fence's message.
if(NIGHTGLAZE_TESTS)
  file(GLOB probes ${CMAKE_CURRENT_LIST_DIR}/boundary/*.cpp)
  if(NOT FONTCONFIG_FOUND)
    list(FILTER probes EXCLUDE REGEX "/fontconfig\\.cpp$")
  endif()
  foreach(probe ${probes})
    get_filename_component(name ${probe} NAME_WE)
    add_library(kit_boundary_${name} OBJECT EXCLUDE_FROM_ALL ${probe})
    target_link_libraries(kit_boundary_${name} PRIVATE nightglaze_kit_boundary)
    add_test(NAME KitBoundary.${name}
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target kit_boundary_${name})
    set_tests_properties(KitBoundary.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "included by platform/ only")
  endforeach()
endif()

# What differs between systems lives in platform/'s folders of their own,
# chosen by the build: no other folder asks which system it is built for
# (tools/ may, since some tools run only on the build machine). A platform
# macro anywhere else stops the configure.
set(platform_macro_pattern "(_WIN32|_WIN64|__linux__|__EMSCRIPTEN__|__APPLE__|__unix__|__MINGW32__|__MINGW64__|_MSC_VER)")
set(platform_macro_files)
foreach(folder app core input ui audio settings play sky tips archive tests bench fuzz)
  file(GLOB_RECURSE folder_files CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(APPEND platform_macro_files ${folder_files})
endforeach()
foreach(file ${platform_macro_files})
  file(STRINGS ${file} hits REGEX "${platform_macro_pattern}")
  if(hits)
    list(GET hits 0 hit)
    string(STRIP "${hit}" hit)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
    message(FATAL_ERROR "${name}: \"${hit}\": platform macros belong in platform/ "
                        "(a file of platform/posix/, desktop/, windows/ or web/)")
  endif()
endforeach()
