# The window framework: window manager, window views, and the device quality they consult.
add_library(game_ui
  ${CMAKE_CURRENT_LIST_DIR}/ui_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_view.cpp
  ${CMAKE_SOURCE_DIR}/src/run/quality_manager.cpp
)
target_include_directories(game_ui PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_ui PUBLIC eng_core eng_input eng_render eng_ui game_screen_fit PRIVATE runner_warnings)
