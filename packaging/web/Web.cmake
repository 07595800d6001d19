# The browser build: the game as a WebAssembly module with its page and its
# data, made into a static site that any file server can host.

set(NIGHTGLAZE_WEB_DATA_DIR "" CACHE PATH
    "The game folder of a desktop build (data/ and data.dat) whose data the site ships")
set(NIGHTGLAZE_WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the site is made")
if(NOT NIGHTGLAZE_WEB_DATA_DIR)
  message(FATAL_ERROR "NIGHTGLAZE_WEB_DATA_DIR must name a desktop build's game folder")
endif()

# The images and sounds come from data.dat; the font is read as a plain file.
# The page writes them into the module's file system itself.
set(web_data_dir ${NIGHTGLAZE_WEB_DATA_DIR})
set(web_font ${web_data_dir}/data/cinecaption227.ttf)
# The archives are packed by the desktop build's own tool.
set(NIGHTGLAZE_WEB_PACK_TOOL ${web_data_dir}/../tools/pack/nightglaze-pack CACHE FILEPATH
    "The desktop build's nightglaze-pack, which packs the site's two archives")

# The scenes' frame loops block; each frame's wait hands the thread back to
# the page (platform/web/System.cpp).
set(NIGHTGLAZE_WEB_ASYNCIFY
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['nightglaze_next_display_frame']"
  -sASYNCIFY_STACK_SIZE=131072)

# What every module of the browser build is linked with: the page's
# JavaScript around it, its frame wait and its file system with the data.
function(nightglaze_web_module target)
  target_link_options(${target} PRIVATE
    ${NIGHTGLAZE_WEB_ASYNCIFY}
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sMODULARIZE=1
    -sEXPORT_NAME=createNightglaze
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
    # SDL's audio wakes the page's sound on the first gesture, with helpers
    # this library keeps in.
    --js-library ${CMAKE_SOURCE_DIR}/packaging/web/library.js
    -msimd128)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS
                        "${CMAKE_SOURCE_DIR}/packaging/web/library.js")
endfunction()
nightglaze_web_module(nightglaze)

# The page's own texts in every language of po/, for its start screen.
set(web_texts ${CMAKE_BINARY_DIR}/generated/web/texts.js)
add_custom_command(
  OUTPUT ${web_texts}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/web
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/catalogue/make_catalogue.py --page
          ${web_texts} ${CMAKE_SOURCE_DIR}/packaging/web/page.js ${NIGHTGLAZE_PO_FILES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/catalogue/make_catalogue.py
          ${CMAKE_SOURCE_DIR}/packaging/web/page.js ${NIGHTGLAZE_PO_FILES}
  COMMENT "Compiling the page's translations"
  VERBATIM)
set(web_page ${CMAKE_SOURCE_DIR}/packaging/web/index.html ${CMAKE_SOURCE_DIR}/packaging/web/page.js
    ${web_texts})

# Two archives of the game's data: the title's (everything the title and the
# configuration screen use, and the pictures of play, which are small), and
# music.dat with the sounds only play uses, which the page fetches after the
# title's and the kit waits for (platform/web/SoundPlaces.cpp).
set(web_late_sounds hoshi01.ogg hoshi02.ogg hoshi03.ogg hoshi04.ogg fin.ogg countDownC4.ogg
    countDownE4.ogg countDownG4.ogg countDownC5.ogg)
set(web_archives ${CMAKE_BINARY_DIR}/web-archives)
set(web_excludes)
set(web_late_files)
foreach(sound ${web_late_sounds})
  list(APPEND web_excludes --exclude ${sound})
  list(APPEND web_late_files ${web_data_dir}/data/${sound})
endforeach()
add_custom_command(
  OUTPUT ${web_archives}/data.dat ${web_archives}/music.dat
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_archives}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_archives}/music
  COMMAND ${NIGHTGLAZE_WEB_PACK_TOOL} pack --key ${NIGHTGLAZE_ARCHIVE_KEY} ${web_excludes}
          --exclude cinecaption227.ttf --exclude cinecaption227-LICENSE.txt
          ${web_data_dir}/data ${web_archives}/data.dat
  COMMAND ${CMAKE_COMMAND} -E copy ${web_late_files} ${web_archives}/music
  COMMAND ${NIGHTGLAZE_WEB_PACK_TOOL} pack --key ${NIGHTGLAZE_ARCHIVE_KEY}
          ${web_archives}/music ${web_archives}/music.dat
  DEPENDS ${web_data_dir}/data.dat ${web_late_files}
  COMMENT "Packing the title's data and the music of play"
  VERBATIM)

# Every file named by its contents, and the page, its manifest and its
# service worker written with those names (make_site.py).
set(web_icons ${web_data_dir}/../icons/hicolor)
add_custom_target(nightglaze_site ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/web/make_site.py
          ${NIGHTGLAZE_WEB_SITE_DIR} ${CMAKE_SOURCE_DIR}/packaging/web
          page=${CMAKE_SOURCE_DIR}/packaging/web/page.js texts=${web_texts}
          game=$<TARGET_FILE:nightglaze> wasm=$<TARGET_FILE_DIR:nightglaze>/nightglaze.wasm
          data=${web_archives}/data.dat music=${web_archives}/music.dat font=${web_font}
          icon128=${web_icons}/128x128/apps/nightglaze.png
          icon256=${web_icons}/256x256/apps/nightglaze.png
          iconSvg=${web_icons}/scalable/apps/nightglaze.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${web_data_dir}/data/cinecaption227-LICENSE.txt
          ${NIGHTGLAZE_WEB_SITE_DIR}
  DEPENDS nightglaze ${web_page} ${web_archives}/data.dat ${web_archives}/music.dat
          ${CMAKE_SOURCE_DIR}/packaging/web/make_site.py ${CMAKE_SOURCE_DIR}/packaging/web/sw.js
  COMMENT "Making the site"
  VERBATIM)

# WebAssembly SIMD: the loops the compiler vectorises, and the kit's SSE2
# rows through emscripten's SSE2 headers, run four lanes at a time. The
# kit's conversions from floating point take the one saturating instruction
# rather than a guarded sequence each (every row of a turned picture has
# several).
target_compile_options(nightglaze_kit PRIVATE -msimd128 -msse2 -mnontrapping-fptoint)
# Not the game's own code: it has no loop that gains from it, and this
# compiler (Debian's clang 14) can turn a value read into two lanes into a
# second read made after the value was changed. A spark then moved by its
# next frame's speed; the unit tests under node (tests/web/unit.sh) caught it.

# The benchmark's page: the heaviest play frame in the game's own page
# (bench/web/run.sh builds it; the site does not ship it).
set(NIGHTGLAZE_WEB_BENCH_DIR ${CMAKE_BINARY_DIR}/bench-site)
add_executable(nightglaze_every_star EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/web/every_star.cpp)
target_compile_options(nightglaze_every_star PRIVATE ${NIGHTGLAZE_WARNINGS})
target_link_libraries(nightglaze_every_star PRIVATE nightglaze_lib)
nightglaze_web_module(nightglaze_every_star)
# Function names kept, for a profile of the frame.
target_link_options(nightglaze_every_star PRIVATE --profiling-funcs)
set_target_properties(nightglaze_every_star PROPERTIES OUTPUT_NAME nightglaze
                      RUNTIME_OUTPUT_DIRECTORY ${NIGHTGLAZE_WEB_BENCH_DIR})
add_custom_target(nightglaze_bench_site
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/web/make_site.py
          ${NIGHTGLAZE_WEB_BENCH_DIR}/site ${CMAKE_SOURCE_DIR}/packaging/web
          page=${CMAKE_SOURCE_DIR}/packaging/web/page.js texts=${web_texts}
          game=$<TARGET_FILE:nightglaze_every_star>
          wasm=$<TARGET_FILE_DIR:nightglaze_every_star>/nightglaze.wasm
          data=${web_archives}/data.dat music=${web_archives}/music.dat font=${web_font}
          icon128=${web_icons}/128x128/apps/nightglaze.png
          icon256=${web_icons}/256x256/apps/nightglaze.png
          iconSvg=${web_icons}/scalable/apps/nightglaze.svg
  DEPENDS nightglaze_every_star ${web_page} ${web_archives}/data.dat ${web_archives}/music.dat
  COMMENT "Making the benchmark's page"
  VERBATIM)

# What asyncify costs a frame: the heaviest frame's work headless in node,
# linked with the game's asyncify and without it, as a main loop stepping a
# frame at a time would be (bench/web/run.sh runs both from the game folder).
foreach(variant frame_work frame_work_plain)
  add_executable(nightglaze_${variant} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/web/frame_work.cpp)
  target_compile_options(nightglaze_${variant} PRIVATE ${NIGHTGLAZE_WARNINGS})
  target_link_libraries(nightglaze_${variant} PRIVATE nightglaze_lib)
  target_link_options(nightglaze_${variant} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sWASM_ASYNC_COMPILATION=0 --js-library ${CMAKE_SOURCE_DIR}/packaging/web/library.js -msimd128)
  set_target_properties(nightglaze_${variant} PROPERTIES SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${NIGHTGLAZE_WEB_BENCH_DIR}/node)
endforeach()
target_link_options(nightglaze_frame_work PRIVATE ${NIGHTGLAZE_WEB_ASYNCIFY})
