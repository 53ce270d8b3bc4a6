# The game's sprite atlas, drawn in code at start-up.
add_library(game_ui_art
  ${CMAKE_CURRENT_LIST_DIR}/sprite_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sprite_art_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sprite_art_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sprite_art_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sprite_art_tutorial.cpp
)
target_link_libraries(game_ui_art PUBLIC eng_ui PRIVATE runner_warnings)
