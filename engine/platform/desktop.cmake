# The desktop backend (SDL2 window, OpenGL 3.3 renderer, audio device, input mapping).
target_sources(eng_platform PRIVATE
  desktop_io.cpp
  desktop_platform.cpp
  driver_pin.cpp
  gl_canvas.cpp
  gl_es_check.cpp
  gl_renderer.cpp
  gl_shaders.cpp
  input_mapper.cpp
)
target_link_libraries(eng_platform PUBLIC eng_render PRIVATE PkgConfig::SDL2 OpenGL::GL)
