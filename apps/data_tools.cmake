# runner-datacheck: loads and checks the data tables, or dumps one as JSON.
add_executable(runner-datacheck
  datacheck/main.cpp
  datacheck/table_json.cpp
)
target_link_libraries(runner-datacheck PRIVATE game_data CLI11::CLI11 nlohmann_json::nlohmann_json fmt::fmt runner_warnings)
