# Turns the shipped level strings (data/levels/level_<id>.txt) into the rows of the level
# tables, so the game carries its levels inside the executable and needs no data path.
#
#   cmake -DLEVEL_DIR=<dir> -DBUILT_IN_IDS="1;...;9" -DBONUS_IDS="100"
#         -DOUT_BUILT_IN=<file.inc> -DOUT_BONUS=<file.inc> -P EmbedLevels.cmake
#
# Each output is a list of raw string literals, one per level in the order given, for the
# tables source to include inside its array initialisers.
if(NOT LEVEL_DIR OR NOT OUT_BUILT_IN OR NOT OUT_BONUS)
  message(FATAL_ERROR "EmbedLevels.cmake needs LEVEL_DIR, OUT_BUILT_IN and OUT_BONUS")
endif()

function(level_rows ids out_file)
  set(rows "// Generated from data/levels/ by cmake/EmbedLevels.cmake; do not edit.\n")
  foreach(id IN LISTS ids)
    set(path "${LEVEL_DIR}/level_${id}.txt")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "missing level file ${path}")
    endif()
    file(READ "${path}" text)
    string(STRIP "${text}" text)
    if(text STREQUAL "")
      message(FATAL_ERROR "level file ${path} is empty")
    endif()
    string(FIND "${text}" ")cwlevel\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "level file ${path} holds the literal's closing sequence")
    endif()
    string(APPEND rows "R\"cwlevel(${text})cwlevel\",\n")
  endforeach()
  file(WRITE "${out_file}" "${rows}")
endfunction()

level_rows("${BUILT_IN_IDS}" "${OUT_BUILT_IN}")
level_rows("${BONUS_IDS}" "${OUT_BONUS}")
