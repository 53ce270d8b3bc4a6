# Screen figures and the screen adaptors (layouts made for 720 x 1280 fitted to the screen).
add_library(game_screen_fit
  ${CMAKE_CURRENT_LIST_DIR}/device_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_adaptor.cpp
)
target_include_directories(game_screen_fit PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_screen_fit PUBLIC eng_core eng_input eng_ui PRIVATE runner_warnings)
