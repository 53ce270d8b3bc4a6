# The browser build's libraries: Emscripten's own sysroot holds no Debian packages, so the
# header-only ones (fmt in its header-only mode, nlohmann-json, CLI11, glm, stb) are taken from
# the host's include folder through links of their own, never the whole of /usr/include (its C
# library headers are not the browser's). Nothing is downloaded and no port is used.
set(RUNNER_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${RUNNER_WEB_INCLUDE}")
foreach(dir fmt nlohmann CLI glm stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/deps.sh --web")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${RUNNER_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()

function(runner_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE "${RUNNER_WEB_INCLUDE}")
  target_compile_definitions(${name} INTERFACE ${ARGN})
endfunction()
runner_header_library(fmt::fmt FMT_HEADER_ONLY=1)
runner_header_library(nlohmann_json::nlohmann_json)
runner_header_library(CLI11::CLI11)
runner_header_library(glm::glm)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The files the page loads sit at the top of the build folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
# The content is packed at /content of the browser's file system.
set(RUNNER_CONTENT_DIR "/content")

# C++20 coroutines through the library's experimental header (see web_include/coroutine).
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web_include")
add_compile_options(-fcoroutines-ts -Wno-deprecated-experimental-coroutine -Wno-gnu-include-next -Wno-dollar-in-identifier-extension)
