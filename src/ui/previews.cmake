# 3D previews of characters, boards, drone and super power, drawn into a texture for windows.
add_library(game_ui_previews
  ${CMAKE_CURRENT_LIST_DIR}/ui3d_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui3d_models.cpp
)
target_include_directories(game_ui_previews PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_ui_previews PUBLIC eng_core eng_render eng_ui game_player game_item_models game_run
  PRIVATE runner_warnings)
