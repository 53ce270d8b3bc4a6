# Engine benchmarks: frames, routines, triggers; each prints allocations per frame too.
add_executable(engine_bench
  engine_core_bench.cpp
  alloc_counter.cpp
)
if(TARGET eng_physics)
  target_sources(engine_bench PRIVATE engine_physics_bench.cpp)
  target_link_libraries(engine_bench PRIVATE eng_physics)
endif()
target_link_libraries(engine_bench PRIVATE eng_core eng_input benchmark::benchmark runner_warnings)
