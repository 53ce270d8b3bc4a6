# Scene table and the loading scene.
add_library(game_scenes
  loading.cpp
  scenes.cpp
)
target_link_libraries(game_scenes PUBLIC eng_core PRIVATE eng_render runner_warnings)
if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/demo.cmake")
  target_link_libraries(game_scenes PUBLIC game_demo)
  target_compile_definitions(game_scenes PRIVATE RUNNER_HAVE_DEMO)
endif()
if(TARGET game_run)
  target_link_libraries(game_scenes PUBLIC game_run)
  target_compile_definitions(game_scenes PRIVATE RUNNER_HAVE_RUN)
endif()
if(TARGET game_gallery)
  target_link_libraries(game_scenes PUBLIC game_gallery)
  target_compile_definitions(game_scenes PRIVATE RUNNER_HAVE_GALLERY)
endif()
if(TARGET game_run)
  target_sources(game_scenes PRIVATE ui_scene.cpp)
endif()
