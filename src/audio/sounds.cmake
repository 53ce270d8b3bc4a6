# The game's sound clips, synthesised in code at start-up.
add_library(game_sounds
  ${CMAKE_CURRENT_LIST_DIR}/sound_bank.cpp
)
target_link_libraries(game_sounds PUBLIC eng_audio PRIVATE runner_warnings)
