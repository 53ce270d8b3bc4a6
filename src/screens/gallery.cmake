# Developer scene 101, the window gallery.
add_library(game_gallery
  window_gallery.cpp
)
target_include_directories(game_gallery PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_gallery PUBLIC game_menus game_widgets game_run eng_ui PRIVATE fmt::fmt runner_warnings)
if(TARGET game_demo)
  target_link_libraries(game_gallery PRIVATE game_demo)
  target_compile_definitions(game_gallery PRIVATE RUNNER_HAVE_DEMO)
endif()
