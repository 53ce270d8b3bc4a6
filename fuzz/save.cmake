# save_fuzz: libFuzzer target for the save file reader (built with the fuzz preset, clang only).
# The reader's sources are compiled in here so that the fuzzer sees their branches.
add_executable(save_fuzz
  save_fuzz.cpp
  ${CMAKE_SOURCE_DIR}/src/save/nrbf_reader.cpp
  ${CMAKE_SOURCE_DIR}/src/save/nrbf_resolve.cpp
  ${CMAKE_SOURCE_DIR}/src/save/nrbf_writer.cpp
  ${CMAKE_SOURCE_DIR}/src/save/save_codec.cpp
  ${CMAKE_SOURCE_DIR}/src/save/player_data.cpp
)
target_include_directories(save_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(save_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(save_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(save_fuzz PRIVATE fmt::fmt runner_warnings)
if(RUNNER_TESTS)
  # The target writes its seed files into the corpus folder before the run starts.
  set(SAVE_FUZZ_CORPUS ${CMAKE_CURRENT_BINARY_DIR}/save_corpus)
  add_test(NAME save_fuzz_short COMMAND save_fuzz -runs=30000 -max_len=4096 -seed=1 ${SAVE_FUZZ_CORPUS})
  set_tests_properties(save_fuzz_short PROPERTIES LABELS fuzz TIMEOUT 120
                       ENVIRONMENT "SAVE_FUZZ_SEEDS=${SAVE_FUZZ_CORPUS}")
endif()
