# The chest window and its slots, the login reward, and the one call that makes them with the
# opening window and the daily mission window (those two are built with the run, which opens
# and asks them).
add_library(game_chests
  ${CMAKE_CURRENT_LIST_DIR}/boxes_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_reward_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chest_windows.cpp
)
target_include_directories(game_chests PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_chests PUBLIC game_menus game_ui game_save game_run game_widgets game_host game_ui_previews PRIVATE runner_warnings)
