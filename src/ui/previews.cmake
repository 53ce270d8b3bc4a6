# 3D previews of characters, boards, drone, super power and chests, drawn into a texture for windows.
add_library(game_ui_previews
  ${CMAKE_CURRENT_LIST_DIR}/ui3d_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui3d_models.cpp
  ${CMAKE_CURRENT_LIST_DIR}/box_model.cpp
)
target_include_directories(game_ui_previews PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_ui_previews PUBLIC eng_core eng_render eng_ui game_player game_item_models game_ui
  PRIVATE runner_warnings)
