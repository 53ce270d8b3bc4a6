# The demonstration and benchmark street scenes.
add_library(game_demo
  demo_scene.cpp
  model_gallery.cpp
  preview_scene.cpp
)
target_link_libraries(game_demo PUBLIC eng_core PRIVATE eng_render game_item_models game_block_models runner_warnings)
if(TARGET eng_ui)
  target_link_libraries(game_demo PRIVATE eng_ui)
  target_compile_definitions(game_demo PRIVATE RUNNER_HAVE_UI)
endif()
target_link_libraries(game_demo PRIVATE game_ui_previews)
