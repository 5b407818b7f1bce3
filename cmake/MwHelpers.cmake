# Warnings for the project's own code.
function(mw_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# What every test program runs with, under scripts/test or a plain ctest run:
# the X11 video driver, openal-soft's null output, no message box windows and
# the software GL renderer drawing on the calling thread (no worker threads
# holding its libraries' thread-local blocks are alive at exit, where
# LeakSanitizer scans them; see scripts/test).
set(MW_TEST_ENVIRONMENT
  "MW_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "MW_BINARY_DIR=${CMAKE_BINARY_DIR}"
  "SDL_VIDEODRIVER=x11"
  "ALSOFT_CONF=${CMAKE_SOURCE_DIR}/scripts/alsoft-null.conf"
  "ALSOFT_DRIVERS=null"
  "MW_NO_MESSAGE_BOX=1"
  "LP_NUM_THREADS=0")

# One test program per library area: every *Test.cpp / *_test.cpp in the folder.
# Usage: mw_add_test_area(NAME folder LIBS a b c)
function(mw_add_test_area name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mw_test_main GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  mw_warnings(${name})
  # Each on a display of its own: its windows keep the input focus whatever
  # runs beside it.
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/own-display ${CMAKE_SOURCE_DIR}/scripts/run-test
    $<TARGET_FILE:${name}> --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${MW_TEST_ENVIRONMENT}"
    TIMEOUT 1800)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# A library built from the .cpp files of the given folders (recursively).
# With no sources yet it is an interface library, so dependents link it unchanged.
# Usage: mw_add_library(NAME TYPE folder...)
function(mw_add_library name type)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(srcs)
    add_library(${name} ${type} ${srcs})
    mw_warnings(${name})
    set(${name}_HAS_SOURCES TRUE PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(${name}_HAS_SOURCES FALSE PARENT_SCOPE)
  endif()
endfunction()

# Link or include for a library that may still be an interface library.
function(mw_link target scope)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} ${scope} ${ARGN})
  endif()
endfunction()
function(mw_include target scope)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${ARGN})
  else()
    target_include_directories(${target} ${scope} ${ARGN})
  endif()
endfunction()

# Fails the configure when a <prefix>*.cpp of the current folder has no target:
# every name in the global property must be added by the folder's own helper.
# Usage: mw_check_listed(prefix property "helper line")
function(mw_check_listed prefix property helper)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}*.cpp)
  get_property(listed GLOBAL PROPERTY ${property})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    if(NOT name IN_LIST listed)
      message(FATAL_ERROR "${folder}/${name}.cpp has no ${helper} line in ${folder}/CMakeLists.txt")
    endif()
  endforeach()
endfunction()
