# Save benchmarks: the record to bytes and back, and the whole save and load through the disk.
add_executable(save_bench save_bench.cpp)
target_link_libraries(save_bench PRIVATE game_save benchmark::benchmark runner_warnings)
