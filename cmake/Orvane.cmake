# Shared helpers for the project's CMake files.

find_package(GTest QUIET)
if(NOT GTest_FOUND AND EXISTS /usr/src/googletest)
  # The Winelib build (and any build whose compiler differs from the one the
  # packaged libraries were built with) compiles GoogleTest from source.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# Folder with the test data generators and oracles' scripts.
set(ORVANE_TEST_DATA_DIR ${CMAKE_SOURCE_DIR}/tests/data)

# orvane_add_gtest(NAME name SOURCES ... LIBS ... [WINE] [XVFB])
# Native tests run directly. WINE tests run through tests/wine-run.sh, which
# gives each run a fresh WINEPREFIX; XVFB ones need the display that the
# test script started (DISPLAY is passed through).
function(orvane_add_gtest)
  cmake_parse_arguments(T "WINE;XVFB" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(ORVANE_WINELIB)
    add_test(NAME ${T_NAME}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/wine-run.sh $<TARGET_FILE:${T_NAME}>.so)
    if(T_XVFB)
      set_tests_properties(${T_NAME} PROPERTIES LABELS "xvfb")
    endif()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};ORVANE_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
