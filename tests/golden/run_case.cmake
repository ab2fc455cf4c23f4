# Runs one golden case and compares what it wrote byte for byte.
#
#   cmake -DPROG=<scrambler> -DCASE_DIR=<case folder> -DWORK_DIR=<scratch> -P run_case.cmake
#
# A case folder holds:
#   args              the arguments, one per line (an empty line is an empty
#                     argument; no file or an empty file means none)
#   input.smt2        standard input (none: empty input)
#   expected.stdout, expected.stderr, expected.status (decimal and a newline)
#   files/            optional: copied into the scratch directory before the run
#   expected/         optional: the files the run must leave in the scratch
#                     directory besides those of files/, byte for byte
#   generate.cmake    optional: included with CASE_WORK set to the scratch
#                     directory; writes input.smt2 and expected.stdout there,
#                     for inputs too large to keep in the repository
# The program runs in the scratch directory as "scrambler" found on PATH, so
# the help text names it that way.

cmake_minimum_required(VERSION 3.25)

foreach(var PROG CASE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_case.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(CASE_WORK "${WORK_DIR}/cwd")
file(MAKE_DIRECTORY "${CASE_WORK}")
set(actual_dir "${WORK_DIR}/actual")
file(MAKE_DIRECTORY "${actual_dir}")

if(IS_DIRECTORY "${CASE_DIR}/files")
  file(COPY "${CASE_DIR}/files/" DESTINATION "${CASE_WORK}")
endif()
file(GLOB_RECURSE given_files RELATIVE "${CASE_WORK}" "${CASE_WORK}/*")

set(input_file "${CASE_DIR}/input.smt2")
set(expected_stdout "${CASE_DIR}/expected.stdout")
if(EXISTS "${CASE_DIR}/generate.cmake")
  include("${CASE_DIR}/generate.cmake")
  set(input_file "${CASE_WORK}/input.smt2")
  set(expected_stdout "${CASE_WORK}/expected.stdout")
  list(APPEND given_files input.smt2 expected.stdout)
endif()
if(NOT EXISTS "${input_file}")
  set(input_file "${actual_dir}/empty_input")
  file(WRITE "${input_file}" "")
endif()

# Arguments become bracket arguments, so empty ones and ones holding
# semicolons or spaces reach the program as written.
set(command_line "scrambler")
if(EXISTS "${CASE_DIR}/args")
  file(READ "${CASE_DIR}/args" args_text)
  if(NOT args_text STREQUAL "")
    string(REGEX REPLACE "\n$" "" args_text "${args_text}")
    string(REPLACE ";" "\\;" args_text "${args_text}")
    string(REPLACE "\n" ";" arg_list "${args_text}")
    foreach(arg IN LISTS arg_list)
      string(REPLACE "\\;" ";" arg "${arg}")
      string(APPEND command_line " [==[${arg}]==]")
    endforeach()
  endif()
endif()

get_filename_component(prog_dir "${PROG}" DIRECTORY)
get_filename_component(prog_name "${PROG}" NAME)
if(NOT prog_name STREQUAL "scrambler")
  message(FATAL_ERROR "PROG must be a file named scrambler, not ${prog_name}")
endif()
set(ENV{PATH} "${prog_dir}:$ENV{PATH}")

cmake_language(EVAL CODE "
  execute_process(COMMAND ${command_line}
                  WORKING_DIRECTORY [==[${CASE_WORK}]==]
                  INPUT_FILE [==[${input_file}]==]
                  OUTPUT_FILE [==[${actual_dir}/stdout]==]
                  ERROR_FILE [==[${actual_dir}/stderr]==]
                  RESULT_VARIABLE status)")
file(WRITE "${actual_dir}/status" "${status}\n")

set(failures "")
macro(compare expected actual what)
  if(NOT EXISTS "${expected}")
    string(APPEND failures "  missing expected file for ${what}: ${expected}\n")
  else()
    file(SHA256 "${expected}" expected_hash)
    file(SHA256 "${actual}" actual_hash)
    if(NOT expected_hash STREQUAL actual_hash)
      file(SIZE "${actual}" actual_size)
      if(actual_size LESS 4000)
        file(READ "${actual}" actual_text)
        file(READ "${expected}" expected_text)
        string(APPEND failures "  ${what} differs\n--- expected\n${expected_text}\n--- actual\n${actual_text}\n")
      else()
        string(APPEND failures "  ${what} differs (${actual}, ${actual_size} bytes)\n")
      endif()
    endif()
  endif()
endmacro()

compare("${expected_stdout}" "${actual_dir}/stdout" "standard output")
compare("${CASE_DIR}/expected.stderr" "${actual_dir}/stderr" "standard error")
compare("${CASE_DIR}/expected.status" "${actual_dir}/status" "exit status")

file(GLOB_RECURSE written RELATIVE "${CASE_WORK}" "${CASE_WORK}/*")
if(given_files)
  list(REMOVE_ITEM written ${given_files})
endif()
set(expected_files "")
if(IS_DIRECTORY "${CASE_DIR}/expected")
  file(GLOB_RECURSE expected_files RELATIVE "${CASE_DIR}/expected" "${CASE_DIR}/expected/*")
endif()
foreach(f IN LISTS expected_files)
  if(NOT EXISTS "${CASE_WORK}/${f}")
    string(APPEND failures "  file ${f} was not written\n")
  else()
    compare("${CASE_DIR}/expected/${f}" "${CASE_WORK}/${f}" "file ${f}")
  endif()
endforeach()
foreach(f IN LISTS written)
  if(NOT f IN_LIST expected_files)
    string(APPEND failures "  unexpected file ${f}\n")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  file(READ "${input_file}" input_text LIMIT 2000)
  message(FATAL_ERROR "golden case ${CASE_DIR} failed:\n${failures}--- input (first 2000 bytes)\n${input_text}\n--- command\n${command_line}")
endif()
