# render_bench: the busy street's render list (culling and batching, no GL) and, where an
# OpenGL context can be made offscreen, whole frames through the desktop renderer.
if(TARGET eng_render AND TARGET game_demo)
  add_executable(render_bench render_bench.cpp alloc_counter.cpp)
  target_link_libraries(render_bench PRIVATE eng_render eng_input eng_audio game_demo benchmark::benchmark runner_warnings)
  if(RUNNER_DESKTOP)
    target_link_libraries(render_bench PRIVATE eng_platform)
    target_compile_definitions(render_bench PRIVATE RUNNER_HAVE_DESKTOP)
  endif()
endif()
# clear_swap: the same window and pacing doing only a clear and a swap (the frame figures' floor).
if(RUNNER_DESKTOP)
  add_executable(clear_swap clear_swap.cpp)
  target_link_libraries(clear_swap PRIVATE eng_platform PkgConfig::SDL2 OpenGL::GL runner_warnings)
endif()
