# Runs an xbeval script of the reference fixtures and compares every answer
# line with the reference's, as the fixtures' README rules: lines match as
# they stand, except that two ERROR lines match on gencode and subcode and
# an array or object line matches any line of the same type.
#
#   cmake -DXBEVAL=<program> [-DEMULATOR=<runner>] [-DDIR_PREFIX=<drive>]
#         -DSCRIPT=<x.txt> -DEXPECTED=<x.expected> -DWORK=<folder>
#         [-DDEPARTURES=<x.tsv>] [-DFILES=<folder>] -P xbeval_script.cmake
#
# DEPARTURES lists the lines where this runtime answers otherwise on
# purpose, each "line<TAB>answer" (lines starting with # are comments); the
# answer there is compared instead of the reference's.
#
# @DIR@ in the script becomes WORK/data, a fresh empty folder, with forward
# slashes (DIR_PREFIX before it: the drive under which a Windows program
# sees it). FILES names a folder whose files are copied into it first.

foreach(v XBEVAL SCRIPT EXPECTED WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "xbeval_script: ${v} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
if(DEFINED FILES)
  file(GLOB given "${FILES}/*")
  # Copied writable: the script patches and rewrites some of them.
  file(COPY ${given} DESTINATION "${WORK}/data" NO_SOURCE_PERMISSIONS)
endif()
file(READ "${SCRIPT}" script)
file(READ "${EXPECTED}" expected)
string(REPLACE "@DIR@" "${DIR_PREFIX}${WORK}/data" script "${script}")
file(WRITE "${WORK}/script.txt" "${script}")

set(departures "")
if(DEFINED DEPARTURES)
  file(STRINGS "${DEPARTURES}" departures REGEX "^[0-9]+\t")
endif()

execute_process(COMMAND ${EMULATOR} "${XBEVAL}" INPUT_FILE "${WORK}/script.txt"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)

# Takes the first line of the text in `var` into `line` (no line end).
macro(take_line var line)
  string(FIND "${${var}}" "\n" nl)
  if(nl EQUAL -1)
    set(${line} "${${var}}")
    set(${var} "")
  else()
    string(SUBSTRING "${${var}}" 0 ${nl} ${line})
    math(EXPR nl "${nl} + 1")
    string(SUBSTRING "${${var}}" ${nl} -1 ${var})
  endif()
  string(REGEX REPLACE "\r$" "" ${line} "${${line}}")
endmacro()

set(failures 0)
set(n 0)
while(NOT expected STREQUAL "")
  math(EXPR n "${n} + 1")
  take_line(expected want)
  take_line(output got)
  take_line(script asked)
  foreach(d IN LISTS departures)
    if(d MATCHES "^${n}\t(.*)$")
      set(want "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(same FALSE)
  if(got STREQUAL want)
    set(same TRUE)
  elseif(want MATCHES "^ERROR ([0-9]+) ([0-9]+)( |$)")
    set(codes "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    # The match is made before its groups are read: an argument's variables
    # are expanded before if() runs.
    if(got MATCHES "^ERROR ([0-9]+) ([0-9]+)( |$)")
      if("${CMAKE_MATCH_1} ${CMAKE_MATCH_2}" STREQUAL codes)
        set(same TRUE)
      endif()
    endif()
  elseif(want MATCHES "^[AO]\t")
    string(SUBSTRING "${want}" 0 2 kind)
    string(SUBSTRING "${got}" 0 2 gotKind)
    if(kind STREQUAL gotKind)
      set(same TRUE)
    endif()
  endif()
  if(NOT same)
    math(EXPR failures "${failures} + 1")
    message("line ${n}: ${asked}\n  expected: ${want}\n  got:      ${got}")
  endif()
endwhile()
if(NOT output STREQUAL "")
  math(EXPR failures "${failures} + 1")
  message("more answer lines than the reference has:\n${output}")
endif()
if(NOT rc EQUAL 0)
  math(EXPR failures "${failures} + 1")
  message("xbeval ended with ${rc}:\n${errors}")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${n} lines differ from the reference")
endif()
message("all ${n} lines match the reference")
