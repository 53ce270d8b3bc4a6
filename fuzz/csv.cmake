# csv_fuzz: libFuzzer target for the CSV reader (built with the fuzz preset, clang only).
# The reader's source is compiled in here so that the fuzzer sees its branches.
add_executable(csv_fuzz
  csv_fuzz.cpp
  ${CMAKE_SOURCE_DIR}/src/data/csv_reader.cpp
)
target_include_directories(csv_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(csv_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(csv_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(csv_fuzz PRIVATE eng_core runner_warnings)
if(RUNNER_TESTS)
  add_test(NAME csv_fuzz_short COMMAND csv_fuzz -runs=20000 -max_len=512 -seed=1)
  set_tests_properties(csv_fuzz_short PROPERTIES LABELS fuzz TIMEOUT 120)
endif()
