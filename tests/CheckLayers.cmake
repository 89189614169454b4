# The folders' includes point down only: rules/ knows no other folder of the tree, platform/ knows
# no game folder, core/ knows no folder built on it, powerups/ may use core/ but nothing above. Run as
#   cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
# and fails with the offending lines.
set(game_above_core "powerups|screens|progression|records|ads|services|promo|app")
set(rules
  "rules|platform|core|${game_above_core}"
  "platform|rules|core|${game_above_core}"
  "core|${game_above_core}"
  "powerups|screens|progression|records|ads|services|promo|app")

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
