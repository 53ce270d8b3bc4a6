# The web backend (Emscripten's HTML5 API, WebGL 2, its built-in OpenAL), for the preset web.
target_sources(eng_platform PRIVATE
  gl_canvas.cpp
  gl_renderer.cpp
  gl_shaders.cpp
  input_mapper.cpp
  web_audio.cpp
  web_platform.cpp
)
target_link_libraries(eng_platform PUBLIC eng_render)
# The wait for the next frame suspends main: no exception wrapper may stand between the two,
# since a suspended call cannot pass through one. Nothing in this file throws.
set_source_files_properties(web_platform.cpp PROPERTIES COMPILE_OPTIONS -fno-exceptions)
