# Shared build settings: sanitizers, warnings, Debian's Android libraries, test helpers.

find_package(Threads REQUIRED)
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# Every test gets a folder below test-logs/ for the sanitizer logs of the programs it starts
# (see common/testing/src/TestMain.cpp).
set(TEST_ENVIRONMENT "PROJECT_BIN=${CMAKE_BINARY_DIR}/bin;PROJECT_TEST_BIN=${CMAKE_BINARY_DIR}/test-bin;PROJECT_SOURCE=${CMAKE_SOURCE_DIR};PROJECT_TEST_LOGS=${CMAKE_BINARY_DIR}/test-logs")
# One suppression list: tests and the programs they start read it through TSAN_OPTIONS, and
# libbinder compiles it in (__tsan_default_suppressions) for programs started any other way.
set(TSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/cmake/tsan.supp)
file(READ ${TSAN_SUPPRESSIONS} tsan_suppressions_text)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/TsanSuppressions.h
  CONTENT "// Generated from cmake/tsan.supp.\n#pragma once\nstatic const char kTsanSuppressions[] = R\"supp(@tsan_suppressions_text@)supp\";\n"
  @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TSAN_SUPPRESSIONS})
include_directories(${CMAKE_BINARY_DIR}/generated)
# A report in a test's own output fails it too: the test's own reports, and those of started
# programs that write to the test's output (GCC's undefined-behaviour runtime next to the
# address sanitizer does not follow log_path).
set(SANITIZER_REPORT_REGEX "runtime error: ;ERROR: AddressSanitizer;ERROR: LeakSanitizer;WARNING: ThreadSanitizer")
if(SANITIZE MATCHES "thread")
  string(APPEND TEST_ENVIRONMENT ";TSAN_OPTIONS=suppressions=${TSAN_SUPPRESSIONS}")
endif()

# -DFUZZ=ON (clang only): everything built with libFuzzer's coverage and the address and
# undefined-behaviour sanitizers; the harnesses in fuzz/ link libFuzzer itself.
option(FUZZ "Build the libFuzzer harnesses of fuzz/ (CC=clang CXX=clang++)" OFF)
if(FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "-DFUZZ=ON needs clang: configure with CC=clang CXX=clang++")
  endif()
  if(NOT SANITIZE)
    set(SANITIZE address,undefined)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # clang leaves the sanitizer runtime out of shared libraries (the program brings it), so the
  # libraries' own -Wl,--no-undefined is lifted here, at the end of every link line.
  set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_CXX_STANDARD_LIBRARIES} -Wl,-z,undefs")
endif()

if(SANITIZE)
  add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${SANITIZE})
  if(SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# Our own code builds with all warnings as errors; imported headers come in as -isystem.
set(PROJECT_WARNINGS -Wall -Wextra -Werror)
function(project_warnings target)
  target_compile_options(${target} PRIVATE ${PROJECT_WARNINGS})
endfunction()

# Debian's android-libutils, -liblog and -libcutils: real libraries, not stand-ins.
set(ANDROID_LIBDIR /usr/lib/x86_64-linux-gnu/android)
set(ANDROID_INCDIR /usr/include/android)
foreach(lib utils log cutils)
  find_library(ANDROID_${lib}_LIBRARY NAMES ${lib} PATHS ${ANDROID_LIBDIR} NO_DEFAULT_PATH REQUIRED)
  add_library(android::${lib} SHARED IMPORTED GLOBAL)
  set_target_properties(android::${lib} PROPERTIES
    IMPORTED_LOCATION ${ANDROID_${lib}_LIBRARY}
    IMPORTED_NO_SONAME FALSE
    INTERFACE_INCLUDE_DIRECTORIES ${ANDROID_INCDIR})
endforeach()
# Our utils/Mutex.h must stand ahead of libutils' own: targets get it by linking `common`.
set_property(TARGET android::utils APPEND PROPERTY INTERFACE_LINK_LIBRARIES android::log android::cutils)
# Thread-sanitizer builds: libutils' reference counts made visible to the sanitizer, in every
# target that links libutils (see the source).
if(SANITIZE MATCHES "thread")
  set_property(TARGET android::utils APPEND PROPERTY INTERFACE_SOURCES ${CMAKE_SOURCE_DIR}/cmake/sanitizer/TsanRefCounts.cpp)
endif()
list(APPEND CMAKE_BUILD_RPATH ${ANDROID_LIBDIR})

# project_test(NAME SOURCES... LIBS libs... [LABELS labels...])
# One GoogleTest executable per folder; cases are discovered so ctest -j spreads them.
# Without BUILD_TESTING it makes a stand-in target that is never built, so that a folder's
# further settings on the test (dependencies, definitions) need no guard of their own.
function(project_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT BUILD_TESTING)
    set(standin ${CMAKE_BINARY_DIR}/test-standin.cpp)
    if(NOT EXISTS ${standin})
      file(WRITE ${standin} "// Stands in for a test target in builds without tests.\n")
    endif()
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${standin})
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  project_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} project_test_main GTest::gtest Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  # List-valued properties lose their ';' on the way through PROPERTIES above, so they are set
  # on the discovered tests by a script that ctest reads after the discovery's own.
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
    "    LABELS \"${T_LABELS}\"\n"
    "    FAIL_REGULAR_EXPRESSION \"${SANITIZER_REPORT_REGEX}\"\n"
    "    ENVIRONMENT \"${TEST_ENVIRONMENT}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()

# A program only tests start (recorders, sanitizer probes): built into test-bin/, so that bin/
# holds what a user runs.
function(test_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-bin)
endfunction()

# The main() of every test: GoogleTest plus the check of the sanitizer logs of started programs.
add_library(project_test_main STATIC ${CMAKE_SOURCE_DIR}/common/testing/src/TestMain.cpp)
project_warnings(project_test_main)
target_link_libraries(project_test_main PUBLIC GTest::gtest)
add_subdirectory(${CMAKE_SOURCE_DIR}/common/testing ${CMAKE_BINARY_DIR}/common/testing)
