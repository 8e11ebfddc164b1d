# Shared build settings: sanitizers, warnings, Debian's Android libraries, test helpers.

find_package(Threads REQUIRED)
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

set(TEST_ENVIRONMENT "PROJECT_BIN=${CMAKE_BINARY_DIR}/bin;PROJECT_SOURCE=${CMAKE_SOURCE_DIR}")
if(SANITIZE MATCHES "thread")
  # Debian's libutils is not instrumented: its atomic reference counts are invisible to the
  # sanitizer, so an sp dropped on one thread and the object freed on another reads as a race.
  # Programs started by tests inherit this through the environment.
  file(WRITE ${CMAKE_BINARY_DIR}/tsan.supp "race:libutils.so\n")
  string(APPEND TEST_ENVIRONMENT ";TSAN_OPTIONS=suppressions=${CMAKE_BINARY_DIR}/tsan.supp")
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
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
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
    "    ENVIRONMENT \"${TEST_ENVIRONMENT}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(add_child_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
