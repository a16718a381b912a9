# Shared helpers for the project's targets.

set(XB_WARNINGS -Wall -Wextra)

# Libraries register their functions and classes from static initialisers,
# so executables take every object of them (WHOLE_ARCHIVE), not only the
# referenced ones.
function(xb_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${XB_WARNINGS})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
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
function(xb_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${XB_WARNINGS})
  xb_link_whole(${name} ${A_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${A_DEPS})
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "XB_FIXTURES=${XB_FIXTURES_DIR};XB_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()
