# The game executable: plays in a window, or headless with --headless.
add_executable(runner
  game/main.cpp
  game/options.cpp
)
target_link_libraries(runner PRIVATE eng_core eng_input eng_audio eng_platform game_scenes CLI11::CLI11 runner_warnings)
foreach(lib eng_physics eng_anim eng_render eng_ui game_data game_save game_run game_ui_art game_ui_dump game_sounds game_bot game_host game_ui_previews)
  if(TARGET ${lib})
    target_link_libraries(runner PRIVATE ${lib})
    string(TOUPPER ${lib} _flag)
    target_compile_definitions(runner PRIVATE RUNNER_HAVE_${_flag})
  endif()
endforeach()
