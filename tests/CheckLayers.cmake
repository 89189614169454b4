# The folders' includes point down only. Each rule names a folder, then the folders it must not
# include:
#   rules/     the game's rules: no other folder of the tree at all (not even platform/)
#   platform/  the engine and the service clients: no game folder
#   core/      the game model: nothing built on it
#   powerups/, records/, progression/, ads/, services/: core/ and rules/, not one another
#   promo/     the platform alone
#   saving/    core/, powerups/ and records/ below it
#   online/    the daily game's server as the game sees it: records/ and what is below it
#   online/    the daily game's server client: core/ and records/ below it
#   screens/   every game folder but app/
# Run as
#   cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
# and fails with the offending lines. Each folder is also a library of its own that links only
# the layers below it (CMakeLists.txt), so the linker refuses what an include here would hide.
set(game "rules|core|powerups|records|progression|ads|services|promo|saving|online|screens|app")
set(above_core "powerups|records|progression|ads|services|promo|saving|online|screens|app")
set(rules
  "rules|platform|core|${above_core}"
  "platform|${game}"
  "core|${above_core}"
  "powerups|records|progression|ads|services|promo|saving|online|screens|app"
  "records|powerups|progression|ads|services|promo|saving|online|screens|app"
  "progression|powerups|records|ads|services|promo|saving|online|screens|app"
  "ads|powerups|records|progression|services|promo|saving|online|screens|app"
  "services|powerups|records|progression|ads|promo|saving|online|screens|app"
  "promo|rules|core|powerups|records|progression|ads|services|saving|online|screens|app"
  "saving|progression|ads|services|promo|online|screens|app"
  "online|powerups|progression|ads|services|promo|saving|screens|app"
  "screens|app")

set(offences "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(REMOVE_AT parts 0)
  string(REPLACE ";" "|" above "${parts}")
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"(${above})/")
    foreach(line ${includes})
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
      string(APPEND offences "  ${shown}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "Includes that point up a layer:\n${offences}")
endif()
message(STATUS "Every include points down")
