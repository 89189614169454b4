# The browser build's libraries: built for WebAssembly by scripts/build-web-deps into
# BINGO_WEB_PREFIX and presented under the same target names as the native packages, so that the
# libraries of CMakeLists.txt link the same way in both builds.
if(NOT BINGO_WEB_PREFIX OR NOT EXISTS "${BINGO_WEB_PREFIX}/complete")
  message(FATAL_ERROR "BINGO_WEB_PREFIX does not name a finished scripts/build-web-deps folder; use `make web`")
endif()
set(prefix ${BINGO_WEB_PREFIX})

function(bingo_browser_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDES;LIBRARIES;DEFINITIONS")
  # -I, not -isystem: emscripten's own SDL 1.2 headers sit on the system path and must lose.
  if(arg_INCLUDES)
    target_compile_options(${name} INTERFACE ${arg_INCLUDES})
  endif()
  target_include_directories(${name} SYSTEM INTERFACE ${prefix}/include)
  if(arg_LIBRARIES)
    target_link_libraries(${name} INTERFACE ${arg_LIBRARIES})
  endif()
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} INTERFACE ${arg_DEFINITIONS})
  endif()
endfunction()

# Linked by full path: -lSDL2_mixer would pick emscripten's downloading port.
bingo_browser_target(PkgConfig::SDL2
  INCLUDES -I${prefix}/include/SDL2 -I${prefix}/include
  LIBRARIES ${prefix}/lib/libSDL2_ttf.a ${prefix}/lib/libfreetype.a ${prefix}/lib/libSDL2_image.a
            ${prefix}/lib/libSDL2_mixer.a ${prefix}/lib/libSDL2.a)
bingo_browser_target(PkgConfig::SQLITE LIBRARIES ${prefix}/lib/libsqlite3.a)
bingo_browser_target(fmt::fmt LIBRARIES ${prefix}/lib/libfmt.a)
bingo_browser_target(spdlog::spdlog DEFINITIONS SPDLOG_FMT_EXTERNAL LIBRARIES fmt::fmt)
bingo_browser_target(nlohmann_json::nlohmann_json)
bingo_browser_target(CLI11::CLI11)
bingo_browser_target(pugixml::pugixml LIBRARIES ${prefix}/lib/libpugixml.a)
# The browser does HTTP itself (emscripten_fetch) and the build has no threads.
bingo_browser_target(CURL::libcurl)
bingo_browser_target(Threads::Threads)

# libc++ 13 lacks a few C++20 pieces the code uses; web/compat adds them in front of it. The code
# throws and catches (automation errors, damaged files), which emscripten turns off by default:
# WebAssembly's own exceptions, as the emulated ones grow the program by a tenth. Optimised for
# size across the whole program: a phone downloads it before the first picture.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
# The coroutine names come from std::experimental (web/compat/coroutine), which clang 14 flags.
add_compile_options(-fwasm-exceptions -Oz -flto -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -Oz -flto)
