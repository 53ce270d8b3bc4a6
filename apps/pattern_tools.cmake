# runner-patterns: checks, draws and measures the segment pattern library.
add_executable(runner-patterns
  patterns/main.cpp
)
target_link_libraries(runner-patterns PRIVATE game_pattern_tools game_data CLI11::CLI11 fmt::fmt runner_warnings)
