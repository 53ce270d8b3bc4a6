# Shared widgets of the windows: fill bars, countdown labels and rings, boost icons.
target_sources(game_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/widgets.cpp)
