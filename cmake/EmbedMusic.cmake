# Turns the game's MIDI files (data/music/<name>.mid) into byte arrays, so the game carries its
# music inside the executable and needs no data path.
#
#   cmake -DMUSIC_DIR=<dir> -DNAMES="in_game_1;..." -DOUT=<file.inc> -P EmbedMusic.cmake
#
# The output defines, for each name in order, a row {"name", {bytes...}} for an array of
# EmbeddedMusic.
if(NOT MUSIC_DIR OR NOT NAMES OR NOT OUT)
  message(FATAL_ERROR "EmbedMusic.cmake needs MUSIC_DIR, NAMES and OUT")
endif()
set(rows "// Generated from data/music/ by cmake/EmbedMusic.cmake; do not edit.\n")
foreach(name IN LISTS NAMES)
  set(path "${MUSIC_DIR}/${name}.mid")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "missing music file ${path}")
  endif()
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND rows "{\"${name}\", {${bytes}}},\n")
endforeach()
file(WRITE "${OUT}" "${rows}")
