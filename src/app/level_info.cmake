# `--level-info`: included by src/app/CMakeLists.txt (and by the tests when it is not yet).
if(TARGET app_level_info)
  return()
endif()
add_library(app_level_info STATIC ${CMAKE_CURRENT_LIST_DIR}/level_info.cpp)
target_include_directories(app_level_info PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(app_level_info PUBLIC game_world game_core)
