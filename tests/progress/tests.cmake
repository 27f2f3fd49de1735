# libFuzzer targets for the progress file readers, with a short run of each as a test.
if(FROSTLEAF_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  foreach(name progress_stream progress_json)
    set(target fuzz_${name})
    # The readers are compiled into the target so the fuzzer sees their coverage.
    add_executable(${target}
      ${CMAKE_SOURCE_DIR}/fuzz/${name}_fuzz.cpp
      ${CMAKE_SOURCE_DIR}/game/progress/string_stream.cpp
      ${CMAKE_SOURCE_DIR}/game/progress/level_json.cpp)
    target_compile_options(${target} PRIVATE ${FROSTLEAF_WARNINGS} -g -fsanitize=fuzzer,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${target} PRIVATE frostleaf_lib)
    # New inputs go to a corpus in the build tree; the seeds in the source tree stay as they are.
    set(corpus ${CMAKE_BINARY_DIR}/fuzz_corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME progress.${target}
      COMMAND ${target} -max_total_time=4 -timeout=10 -rss_limit_mb=2048 ${corpus} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(progress.${target} PROPERTIES LABELS progress TIMEOUT 120)
  endforeach()
endif()
