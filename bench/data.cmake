# data_bench: loading the fourteen shipped tables.
add_executable(data_bench data_bench.cpp)
target_link_libraries(data_bench PRIVATE game_data benchmark::benchmark runner_warnings)
target_compile_definitions(data_bench PRIVATE DATA_BENCH_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
