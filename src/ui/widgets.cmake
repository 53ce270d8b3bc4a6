# Widgets that follow the player record (counters, click sound, pressed highlight, bottom dots).
add_library(game_widgets
  ${CMAKE_CURRENT_LIST_DIR}/record_widgets.cpp
)
target_include_directories(game_widgets PUBLIC ${CMAKE_SOURCE_DIR})
# The sound manager is built with the run's library for now.
target_link_libraries(game_widgets PUBLIC game_ui game_save game_run PRIVATE runner_warnings)
