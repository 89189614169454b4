# The browser build's program: bingo.js, bingo.wasm and bingo.data (the sprites, the string tables,
# the sounds as OGG and the fonts, packed for the in-memory file system), beside the page's own files in web/.
# BINGO_WEB_ASSETS names the folder scripts/build-web prepared the converted sounds and fonts in,
# BINGO_WEB_AUTOMATION_FOLDER the folder of the test variant.
if(NOT BINGO_WEB_ASSETS OR NOT BINGO_WEB_AUTOMATION_FOLDER)
  message(FATAL_ERROR "BINGO_WEB_ASSETS or BINGO_WEB_AUTOMATION_FOLDER is not set; use `make web`")
endif()

# Two programs from the same code: `bingo` is the page players get, with no automation hook;
# `bingo_automated` (in the folder beside it, build/web-automation) adds `bingo.command` for the
# browser test and the benchmark. Only BrowserMain.cpp and the page scripts differ.
set(dejavu /usr/share/fonts/truetype/dejavu)
set(page_files index.html manifest.webmanifest icon.svg)
set(icon_files ${BINGO_WEB_ASSETS}/icons/icon-192.png ${BINGO_WEB_ASSETS}/icons/icon-512.png)
file(GLOB_RECURSE packed_files ${CMAKE_SOURCE_DIR}/assets/sprites/* ${CMAKE_SOURCE_DIR}/assets/locale/* ${BINGO_WEB_ASSETS}/sounds/*
  ${BINGO_WEB_ASSETS}/fonts/*)

function(bingo_browser_program target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PRE_JS;EXPORTS;DEFINITIONS")
  add_executable(${target} app/BrowserMain.cpp app/BrowserFrameLoop.cpp)
  target_link_libraries(${target} PRIVATE bingo_app)
  target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" OUTPUT_NAME bingo RUNTIME_OUTPUT_DIRECTORY ${folder})
  list(JOIN arg_EXPORTS "," exports)
  set(pre_js)
  foreach(script ${arg_PRE_JS})
    list(APPEND pre_js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/${script}")
  endforeach()
  # "SHELL:" keeps CMake from merging the repeated --preload-file options into one.
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sFETCH=1
    -sFETCH_SUPPORT_INDEXEDDB=0
    -lidbfs.js
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_FUNCTIONS=${exports}
    -sEXPORTED_RUNTIME_METHODS=ccall,FS,IDBFS
    # A self-built SDL2's audio resumes the browser's audio context on the first tap with these
    # (read from a file: their names start with '$', which no shell quoting survives here).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
    -sMIN_WEBGL_VERSION=1
    # The canvas keeps its pixels from one frame to the next (WebGL's preserveDrawingBuffer, which
    # emscripten sets under this name): the painter redraws only where the picture changed.
    -sGL_TESTING=1
    # The program is linked instrumented, beside its plain form (bingo.wasm.orig); scripts/build-web
    # splits the plain form in two by what the instrumented one runs while the game starts.
    -sSPLIT_MODULE=1 -Wno-experimental
    ${pre_js}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sprites@${BINGO_ASSET_FOLDER}/sprites"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/locale@${BINGO_ASSET_FOLDER}/locale"
    "SHELL:--preload-file ${BINGO_WEB_ASSETS}/sounds@${BINGO_GENERATED_ASSET_FOLDER}/sounds"
    "SHELL:--preload-file ${BINGO_WEB_ASSETS}/fonts/DejaVuSans.ttf@${dejavu}/DejaVuSans.ttf"
    "SHELL:--preload-file ${BINGO_WEB_ASSETS}/fonts/DejaVuSans-Bold.ttf@${dejavu}/DejaVuSans-Bold.ttf")
  # The packed files are relinked into bingo.data when any of them changes.
  set(scripts)
  foreach(script ${arg_PRE_JS})
    list(APPEND scripts ${CMAKE_SOURCE_DIR}/web/${script})
  endforeach()
  # The folders too: a file added to or removed from one changes its time.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${scripts} ${packed_files} ${BINGO_WEB_ASSETS}/sounds
    ${CMAKE_SOURCE_DIR}/assets/sprites ${CMAKE_SOURCE_DIR}/assets/locale)
  # The page, its manifest and icons go beside the program; scripts/build-web writes the service
  # worker, stamped with the build's version.
  foreach(file ${page_files})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${file} ${folder}/${file})
  endforeach()
  foreach(file ${icon_files})
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${folder}/)
  endforeach()
endfunction()

bingo_browser_program(bingo ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  PRE_JS page.js EXPORTS _main _bingo_sounds_added)
bingo_browser_program(bingo_automated ${BINGO_WEB_AUTOMATION_FOLDER}
  PRE_JS page.js automation.js EXPORTS _main _bingo_sounds_added _bingo_command _bingo_canvas_to_page _bingo_frames_run
  DEFINITIONS BINGO_AUTOMATION_HOOK)
