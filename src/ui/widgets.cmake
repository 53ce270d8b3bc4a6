# Widgets that follow the player record (counters, click sound, pressed highlight, bottom dots)
# and the rewarded-video button.
add_library(game_widgets
  ${CMAKE_CURRENT_LIST_DIR}/record_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ovant_ad_show_bt.cpp
)
target_include_directories(game_widgets PUBLIC ${CMAKE_SOURCE_DIR})
# The sound manager is built with the run's library for now.
target_link_libraries(game_widgets PUBLIC game_ui game_save game_run game_host PRIVATE runner_warnings)
# Shared widgets of the windows: fill bars, countdown labels and rings, boost icons.
target_sources(game_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/widgets.cpp)
