# Shared helpers for the project's targets.

set(XB_WARNINGS -Wall -Wextra -Wsuggest-override -Woverloaded-virtual)
# GCC 12 reports -Wrestrict on std::string assignments inlined at -O2 that
# cannot overlap (GCC bug 105651); the false reports would bury real ones.
# Code of the standard headers inlined from a precompiled header loses its
# system-header mark in GCC 12, so the same family of false reports on
# inlined string copies (-Wstringop-overflow, -Wstringop-overread,
# -Warray-bounds) comes through from inside the system headers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND XB_WARNINGS -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread
    -Wno-array-bounds)
endif()
# Functions callable by name have C linkage and return a Value on purpose
# (one symbol whatever namespace defines them; see runtime/functions.h).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND XB_WARNINGS -Wno-return-type-c-linkage)
endif()

# Test programs are compiled unoptimised: their time goes into the
# libraries they test, which stay optimised, and their own code compiles
# three to four times faster so.
set(XB_TEST_OPTIONS -O0)

# The layers, bottom up: runtime/, native/, source/, ide/. A layer includes
# headers of the layers below it only; configuring fails on a file that
# reaches up.
function(xb_check_layers)
  set(layers runtime native source ide)
  list(LENGTH layers count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET layers ${i} layer)
    math(EXPR above "${i} + 1")
    if(above GREATER last)
      break()
    endif()
    file(GLOB_RECURSE files ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
    foreach(j RANGE ${above} ${last})
      list(GET layers ${j} upper)
      foreach(f IN LISTS files)
        file(STRINGS ${f} hits REGEX "^#include \"${upper}/")
        if(hits)
          message(FATAL_ERROR "${f} includes from ${upper}/, a layer above ${layer}/: ${hits}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# Every target of many modules compiles the system and standard headers
# that nearly all of them include once, as a precompiled header: parsing
# them was most of each module's compile time. Only headers outside the
# project go in, so a change of ours never rebuilds the header.
function(xb_precompile name)
  cmake_parse_arguments(A "TEST" "" "" ${ARGN})
  set(headers <algorithm> <cstdint> <cstring> <functional> <map> <memory>
    <string> <string_view> <utility> <vector>)
  if(XB_WINDOWS)
    list(APPEND headers <windows.h> <commctrl.h>)
  endif()
  if(A_TEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  list(TRANSFORM headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# Libraries register their functions and classes from static initialisers,
# so executables take every object of them (WHOLE_ARCHIVE), not only the
# referenced ones.
function(xb_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    return()  # a layer with no modules yet
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${XB_WARNINGS})
  xb_precompile(${name})
  foreach(dep IN LISTS A_DEPS)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
endfunction()

function(xb_link_whole target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

function(xb_executable name)
  cmake_parse_arguments(A "WIN32_GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${XB_WARNINGS})
  if(A_WIN32_GUI AND XB_WINDOWS)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
  xb_link_whole(${name} ${A_LIBS})
endfunction()

# One GoogleTest executable per test folder; registered as one CTest test
# (started through CMAKE_CROSSCOMPILING_EMULATOR in the Windows builds).
#   GUI      the tests make windows: links xbtestsupport, and the test holds
#            the display alone (RESOURCE_LOCK), since focus, activation and
#            the cursor are shared by every program on it.
#   TIMEOUT  seconds before CTest kills the test (default 300), so a hung
#            test cannot hang the run.
#   WRAPPER  a command that runs the program (scripts/cups-env DIR --): it
#            starts what the tests need before the program and stops it after.
#   ARGS     further arguments of the program.
function(xb_test name)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;LIBS;DEPS;WRAPPER;ARGS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${XB_WARNINGS} ${XB_TEST_OPTIONS})
  xb_precompile(${name} TEST)
  if(A_GUI)
    list(APPEND A_LIBS xbtestsupport)
  endif()
  xb_link_whole(${name} ${A_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${A_DEPS})
  if(A_WRAPPER)
    add_test(NAME ${name} COMMAND ${A_WRAPPER} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> --gtest_color=no ${A_ARGS})
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no ${A_ARGS})
  endif()
  set(environment "XB_FIXTURES=${XB_FIXTURES_DIR};XB_SOURCE=${PROJECT_SOURCE_DIR};XB_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts/${name}")
  if(NOT CMAKE_CROSSCOMPILING)
    # Scratch files go to a folder of this build's, so that two builds'
    # tests running at once on one machine never share a file. (Under Wine
    # the temporary folder is already the prefix's own.)
    set(scratch ${CMAKE_BINARY_DIR}/scratch/${name})
    file(MAKE_DIRECTORY ${scratch})
    list(APPEND environment "TMPDIR=${scratch}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${environment}")
  if(A_GUI)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display)
  endif()
endfunction()

# Puts a run-time DLL of the project beside a program that loads it from
# its own folder: `dll` is a shared-library target without prefix, whose
# file is named by its OUTPUT_NAME (else as the target); the program's folder is the current binary
# folder, where xb_executable and xb_test put it. The copy is a build
# output, so a copy that is missing or older is made again.
function(xb_ship_dll target dll)
  get_target_property(file ${dll} OUTPUT_NAME)
  if(NOT file)
    set(file ${dll})
  endif()
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${file}${CMAKE_SHARED_LIBRARY_SUFFIX})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${dll}> ${copy}
    DEPENDS ${dll} $<TARGET_FILE:${dll}>
    COMMENT "Shipping ${dll} beside ${target}")
  add_custom_target(${target}_ships_${dll} DEPENDS ${copy})
  add_dependencies(${target} ${target}_ships_${dll})
endfunction()
