# hmi_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...>)
# A fuzz target of one reader of outside input. <files> define the entry
# LLVMFuzzerTestOneInput. The folder "<name>" beside the calling CMakeLists.txt
# holds two corpora: "seeds" (where a fuzz run starts) and "regressions" (every
# input that ever found a fault). Every build makes <name>_corpus, a plain
# driver that feeds each file of both to the entry, and runs it as a test; with
# HMI_FUZZ=ON (clang) it also makes the libFuzzer target <name>_fuzzer.
# scripts/fuzz.sh finds the targets in <build>/fuzz-targets.txt.
function(hmi_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  add_executable(${name}_corpus ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tools/fuzz/corpus_main.cpp)
  target_link_libraries(${name}_corpus PRIVATE ${F_LIBS})
  add_test(NAME ${name}_corpus COMMAND ${name}_corpus ${corpus}/seeds ${corpus}/regressions)
  set_tests_properties(${name}_corpus PROPERTIES TIMEOUT 300
    ENVIRONMENT "HMI_SOURCE_DIR=${CMAKE_SOURCE_DIR};HMI_TRACE_FILE=${CMAKE_BINARY_DIR}/test-trace.log;HMI_NO_REALTIME=1")
  if(HMI_FUZZ)
    add_executable(${name}_fuzzer ${F_SOURCES})
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzzer PRIVATE ${F_LIBS})
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}_fuzzer ${corpus}\n")
  endif()
endfunction()
