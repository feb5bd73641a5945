# hmi_add_gtest(<name> [SERIAL] SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; every test case becomes its own CTest entry.
# SERIAL: each case runs with no other test beside it (end-to-end tests of the
# whole process, whose bus timing would otherwise depend on the machine's load).
function(hmi_add_gtest name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(serial "")
  if(T_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  # The sanitizers slow the picture-drawing tests down many times over (the
  # infotainment design's picture check takes about 12 s plain and 250-300 s
  # under ThreadSanitizer on a loaded machine).
  set(timeout 300)
  if(HMI_SANITIZE OR HMI_TSAN)
    set(timeout 900)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${timeout} ${serial}
      ENVIRONMENT "HMI_SOURCE_DIR=${CMAKE_SOURCE_DIR};HMI_TRACE_FILE=${CMAKE_BINARY_DIR}/test-trace.log;HMI_NO_REALTIME=1")
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order. Folders
# that are shared by several modules use this, so that each module owns its own
# subfolder and build file.
function(hmi_add_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
