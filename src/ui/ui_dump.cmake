# The UI dump of --ui-dump: reads the window manager and the toolkit's visible buttons.
add_library(game_ui_dump ${CMAKE_CURRENT_LIST_DIR}/ui_dump.cpp)
target_link_libraries(game_ui_dump PUBLIC game_ui eng_ui PRIVATE nlohmann_json::nlohmann_json runner_warnings)
