# The small pop-ups: dialog, settings, exit and info, and their views.
add_library(game_menus
  ${CMAKE_CURRENT_LIST_DIR}/dialog_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setting_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exit_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/info_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_views.cpp
)
target_include_directories(game_menus PUBLIC ${CMAKE_SOURCE_DIR})
# The sound manager is built with the run's library for now.
target_link_libraries(game_menus PUBLIC game_ui game_save game_run game_widgets game_host PRIVATE runner_warnings)
