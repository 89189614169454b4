# The browser build's program: bingo.js, bingo.wasm and bingo.data (the sprites, the string tables,
# the sounds as OGG and the fonts, packed for the in-memory file system), beside the page's own files in web/.
# BINGO_WEB_ASSETS names the folder scripts/build-web prepared the converted sounds and fonts in.
if(NOT BINGO_WEB_ASSETS)
  message(FATAL_ERROR "BINGO_WEB_ASSETS is not set; use `make web`")
endif()

add_executable(bingo app/BrowserMain.cpp)
target_link_libraries(bingo PRIVATE bingo_app)
set_target_properties(bingo PROPERTIES SUFFIX ".js")

set(dejavu /usr/share/fonts/truetype/dejavu)
# "SHELL:" keeps CMake from merging the repeated --preload-file options into one.
target_link_options(bingo PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sFETCH=1
  -sFETCH_SUPPORT_INDEXEDDB=0
  -lidbfs.js
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_bingo_command,_bingo_canvas_to_page
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,IDBFS
  # A self-built SDL2's audio resumes the browser's audio context on the first tap with these
  # (read from a file: their names start with '$', which no shell quoting survives here).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
  -sMIN_WEBGL_VERSION=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sprites@${BINGO_ASSET_FOLDER}/sprites"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/locale@${BINGO_ASSET_FOLDER}/locale"
  "SHELL:--preload-file ${BINGO_WEB_ASSETS}/sounds@${BINGO_GENERATED_ASSET_FOLDER}/sounds"
  "SHELL:--preload-file ${BINGO_WEB_ASSETS}/fonts/DejaVuSans.ttf@${dejavu}/DejaVuSans.ttf"
  "SHELL:--preload-file ${BINGO_WEB_ASSETS}/fonts/DejaVuSans-Bold.ttf@${dejavu}/DejaVuSans-Bold.ttf")
# The packed files are relinked into bingo.data when any of them changes.
file(GLOB_RECURSE packed_files ${CMAKE_SOURCE_DIR}/assets/sprites/* ${CMAKE_SOURCE_DIR}/assets/locale/* ${BINGO_WEB_ASSETS}/sounds/*
  ${BINGO_WEB_ASSETS}/fonts/*)
set_property(TARGET bingo APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/page.js ${packed_files})

# The page, its manifest, icons and service worker go beside the program.
set(page_files index.html manifest.webmanifest service-worker.js icon.svg)
set(icon_files ${BINGO_WEB_ASSETS}/icons/icon-192.png ${BINGO_WEB_ASSETS}/icons/icon-512.png)
foreach(file ${page_files})
  add_custom_command(TARGET bingo POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${file} $<TARGET_FILE_DIR:bingo>/${file})
endforeach()
foreach(file ${icon_files})
  add_custom_command(TARGET bingo POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} $<TARGET_FILE_DIR:bingo>/)
endforeach()
