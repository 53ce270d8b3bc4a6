# The menu scene: title and backdrop, main menu over the level map, level preview.
add_library(game_main_menu
  ${CMAKE_CURRENT_LIST_DIR}/play_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mission_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drag_rotation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_scene.cpp
)
target_include_directories(game_main_menu PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_main_menu PUBLIC game_menus game_upgrades game_chests game_widgets game_run game_ui_previews game_demo eng_ui eng_physics
  PRIVATE fmt::fmt runner_warnings)
# Scene 0 is this menu; the gallery can open its windows.
if(TARGET game_scenes)
  target_link_libraries(game_scenes PUBLIC game_main_menu)
  target_compile_definitions(game_scenes PRIVATE RUNNER_HAVE_MAIN_MENU)
endif()
if(TARGET game_gallery)
  target_link_libraries(game_gallery PUBLIC game_main_menu)
  target_compile_definitions(game_gallery PRIVATE RUNNER_HAVE_MAIN_MENU)
endif()
