# Run benchmarks: a headless frame of a live run; prints allocations per frame too.
if(TARGET game_run AND TARGET eng_physics AND TARGET eng_anim)
  add_executable(run_bench
    run_bench.cpp
    alloc_counter.cpp
  )
  target_include_directories(run_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(run_bench PRIVATE game_run eng_physics eng_anim eng_input benchmark::benchmark runner_warnings)
endif()

# The track under load: a long endless run with random swipes (a plain program, not a
# Google Benchmark: it prints per-minute figures).
if(TARGET game_track)
  add_executable(track_bench
    track_bench.cpp
    alloc_counter.cpp
  )
  target_include_directories(track_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(track_bench PRIVATE game_run game_track eng_physics eng_anim eng_input runner_warnings)
endif()
