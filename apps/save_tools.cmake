# runner-save: the save file inspector. The commands live in a library so the tests can run them.
add_library(savetool_lib STATIC ${CMAKE_CURRENT_LIST_DIR}/savetool/savetool.cpp)
target_include_directories(savetool_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(savetool_lib PUBLIC game_save PRIVATE CLI11::CLI11 nlohmann_json::nlohmann_json runner_warnings)

add_executable(runner-save ${CMAKE_CURRENT_LIST_DIR}/savetool/main.cpp)
target_link_libraries(runner-save PRIVATE savetool_lib runner_warnings)
