# The upgrade windows (boards, drone, super power, characters) and the shop.
add_library(game_upgrades
  ${CMAKE_CURRENT_LIST_DIR}/upgrade_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upgrade_views.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upgrade_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skate_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uav_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/character_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shop_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upgrade_windows.cpp
)
target_include_directories(game_upgrades PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_upgrades PUBLIC game_menus game_ui game_save game_data game_run game_widgets game_ui_previews game_host
  PRIVATE fmt::fmt runner_warnings)
