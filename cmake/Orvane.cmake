# Shared helpers for the project's CMake files.

# The Winelib compiler defines _WIN32 and its relatives and turns __cdecl and
# __stdcall into the Microsoft calling convention. Code that talks only to
# Unix libraries (libjpeg, libpng, libtiff, OpenJPEG, GoogleTest) is compiled
# without those macros, so that the libraries' headers declare their
# functions and callbacks with the System V convention they were built with.
set(ORVANE_PLAIN_UNIX_FLAGS -U_WIN32 -U__WIN32 -U__WIN32__ -UWIN32 -U_WIN64 -U__WIN64 -U__WIN64__ -UWIN64
    -U__WINNT -U__WINNT__)

if(ORVANE_WINELIB)
  # Built from source with the Winelib compiler, as plain Unix code: its
  # headers are read the same way through tests/wine-include/gtest/gtest.h.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main)
    target_compile_options(${t} PRIVATE ${ORVANE_PLAIN_UNIX_FLAGS})
    target_include_directories(${t} BEFORE INTERFACE ${CMAKE_SOURCE_DIR}/tests/wine-include)
  endforeach()
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

# Folder with the test data generators and oracles' scripts.
set(ORVANE_TEST_DATA_DIR ${CMAKE_SOURCE_DIR}/tests/data)

# orvane_add_gtest(NAME name SOURCES ... LIBS ... [WINE] [XVFB])
# Native tests run through tests/gtest-run.sh, which fails a run whose report
# is missing, shows failures or shows no test run. Winelib tests run through
# tests/wine-run.sh, which does the same under Wine in a prefix without the
# host's printers; XVFB ones need the display that the test script started
# (DISPLAY is passed through).
function(orvane_add_gtest)
  cmake_parse_arguments(T "WINE;XVFB" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # A test's own code gains nothing from the optimiser, which takes most of
  # its build time (GoogleTest's macros); the code under test, built in the
  # libraries, keeps the build's options.
  target_compile_options(${T_NAME} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
  # Long enough for the slowest program (dozens of program starts) on a
  # starved machine: the bound is there to end a hang, not to judge speed.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 1800)
  endif()
  if(ORVANE_WINELIB)
    add_test(NAME ${T_NAME}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/wine-run.sh $<TARGET_FILE:${T_NAME}>)
    if(T_XVFB)
      # Window tests share one display, its cursor and its focus: a test that
      # moves the mouse would disturb any other running beside it.
      set_tests_properties(${T_NAME} PROPERTIES LABELS "xvfb" RESOURCE_LOCK display)
    endif()
  else()
    add_test(NAME ${T_NAME} COMMAND ${CMAKE_SOURCE_DIR}/tests/gtest-run.sh $<TARGET_FILE:${T_NAME}>)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};ORVANE_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
