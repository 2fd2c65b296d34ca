# Runs orvandel-cli on the bare library: -DPROGRAM=<orvandel-cli> -DLIBRARY_DIR=<its folder>
# -DRUNNER=<wine runner, or empty> -DFILE=<a DCF>.
cmake_minimum_required(VERSION 3.25)

set(faults "")
function(run expected_status)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${LIBRARY_DIR} ${RUNNER} ${PROGRAM} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status STREQUAL expected_status)
    string(APPEND faults "orvandel-cli ${ARGN}: exit ${status}, not ${expected_status}\n${out}${err}\n")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

run(0 show 5)
if(NOT out MATCHES "TxPDO 185\n  Transmission Type: 254\n  Event Timer: 100\n  Mapping Data:\n  Entry 1: 60000108")
  string(APPEND faults "show 5 did not list the bare library's TxPDO:\n${out}\n")
endif()
foreach(command "dump;5" "apply;${FILE};5")
  run(2 ${command})
  if(NOT out STREQUAL "")
    string(APPEND faults "${command}: wrote to standard output:\n${out}\n")
  endif()
  if(NOT err MATCHES "HalbrikReadPdoRecord" OR NOT err MATCHES "HalbrikNmt")
    string(APPEND faults "${command}: did not name what the library lacks:\n${err}\n")
  endif()
endforeach()

# read and write need the value exports, which the binding names when they are missing.
foreach(command "read;5;1017" "write;5;1017;1;--type;u16")
  run(2 ${command})
  if(NOT out STREQUAL "")
    string(APPEND faults "${command}: wrote to standard output:\n${out}\n")
  endif()
  if(NOT err MATCHES "HalbrikSetSdoTimeout, HalbrikUpload, HalbrikDownload")
    string(APPEND faults "${command}: did not name what the library lacks:\n${err}\n")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "${faults}")
endif()
