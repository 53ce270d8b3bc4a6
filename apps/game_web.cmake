# The browser build of the game: runner.js, runner.wasm and runner.data at the top of the build
# folder beside our own page (index.html). The sprite atlas and the sounds are still made at start.
if(NOT EMSCRIPTEN)
  return()
endif()
set(_fonts /usr/share/fonts/truetype/dejavu)
set(_runtime "${CMAKE_SOURCE_DIR}/engine/platform/web_runtime.js")
target_link_options(runner PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  # Only main waits for the browser between frames, so only its path needs to be resumable.
  -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_STACK_SIZE=65536
  -sEXPORTED_RUNTIME_METHODS=callMain
  -lopenal -lidbfs.js
  "SHELL:--pre-js ${_runtime}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@/content/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DejaVuSans-Bold.ttf@/content/fonts/DejaVuSans-Bold.ttf"
)
# The data file is made by the link: content changes link again (a list of data, not of sources).
file(GLOB_RECURSE _content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_target_properties(runner PROPERTIES LINK_DEPENDS "${_runtime};${_content}")
add_custom_command(TARGET runner POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/apps/web/index.html" "${CMAKE_BINARY_DIR}/index.html")
# Emscripten's clang 14 crashes splitting the coroutine Elevator::Ride at -O2 and above; that
# one file is built at -O1 in the browser build.
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/modes/building_mode_mgr.cpp"
  DIRECTORY "${CMAKE_SOURCE_DIR}/src/player" PROPERTIES COMPILE_OPTIONS -O1)
