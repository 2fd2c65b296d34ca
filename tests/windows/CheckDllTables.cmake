# Reads the tables of Halbrik.dll and of a program bound to it with objdump -p:
# -DOBJDUMP=<objdump> -DDLL=<Halbrik.dll> -DPROGRAM=<a program linked against halbrik_ordinals>.
cmake_minimum_required(VERSION 3.25)

# The 14 operations, which a program binds by ordinal; then the named exports, which a program
# looks up by name, so that only their names are a contract.
set(operations
  "2 InitMaster" "3 AddNode" "4 ShutdownMaster" "8 RemoveNode" "22 GetRxPDOIDList" "23 GetTxPDOIDList"
  "24 InstallPDO" "25 DynamicPDO" "26 RemovePDO" "27 ChangePDOID" "28 GetPDOInfo" "31 SetPDOUseEntry"
  "32 SetPDOTxType" "33 SetPDOEventTimer")
set(named
  "101 HalbrikReadPdoRecord" "102 HalbrikWritePdoRecord" "103 HalbrikReadObject" "104 HalbrikWriteObject"
  "105 HalbrikNmt" "106 HalbrikSetSdoTimeout" "107 HalbrikUpload" "108 HalbrikDownload"
  "109 HalbrikWritePdoRecordHeld" "110 HalbrikReadObjects")
set(expected ${operations} ${named})
# What every Windows has; the C++ runtime, libgcc and winpthread must be inside the DLL.
set(system_dlls kernel32.dll msvcrt.dll ws2_32.dll user32.dll advapi32.dll)

include(${CMAKE_CURRENT_LIST_DIR}/PeTables.cmake)

set(faults "")

# Exports: the name pointer table gives each name's index from the ordinal base.
read_tables(${DLL} lines)
set(base "")
set(in_names OFF)
set(exports "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Ordinal Base[ \t]+([0-9]+)")
    set(base ${CMAKE_MATCH_1})
  elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names ON)
  elseif(in_names AND line MATCHES "^[ \t]+\\[ *([0-9]+)\\] ([A-Za-z0-9_@]+)$")
    math(EXPR ordinal "${base} + ${CMAKE_MATCH_1}")
    list(APPEND exports "${ordinal} ${CMAKE_MATCH_2}")
  elseif(in_names AND line STREQUAL "")
    set(in_names OFF)
  endif()
endforeach()
list(SORT exports COMPARE NATURAL)
set(sorted_expected ${expected})
list(SORT sorted_expected COMPARE NATURAL)
if(NOT exports STREQUAL sorted_expected)
  string(APPEND faults "Halbrik.dll exports [${exports}], not [${sorted_expected}]\n")
endif()

set(imported "")
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND imported ${dll})
    if(NOT dll IN_LIST system_dlls)
      string(APPEND faults "Halbrik.dll imports ${CMAKE_MATCH_1}, which is no system DLL\n")
    endif()
  endif()
endforeach()
if(NOT imported)
  string(APPEND faults "no import table read from Halbrik.dll\n")
endif()

# The program's entries for Halbrik.dll: ordinals alone, no names.
read_tables(${PROGRAM} lines)
set(in_halbrik OFF)
set(ordinals "")
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    if(dll STREQUAL "halbrik.dll")
      set(in_halbrik ON)
    else()
      set(in_halbrik OFF)
    endif()
  elseif(in_halbrik AND line MATCHES "^[ \t]+[0-9a-f]+[ \t]+([0-9]+)[ \t]+<none>")
    list(APPEND ordinals ${CMAKE_MATCH_1})
  elseif(in_halbrik AND line MATCHES "^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+([A-Za-z_].*)$")
    string(APPEND faults "the program imports Halbrik.dll's ${CMAKE_MATCH_1} by name\n")
  endif()
endforeach()
list(SORT ordinals COMPARE NATURAL)
set(expected_ordinals "")
foreach(entry IN LISTS operations)
  string(REGEX REPLACE " .*" "" ordinal "${entry}")
  list(APPEND expected_ordinals ${ordinal})
endforeach()
if(NOT ordinals STREQUAL expected_ordinals)
  string(APPEND faults "the program imports Halbrik.dll's ordinals [${ordinals}], not [${expected_ordinals}]\n")
endif()

if(faults)
  message(FATAL_ERROR "${faults}")
endif()
message(STATUS "Halbrik.dll: ${exports}; imports ${imported}; the program binds ordinals ${ordinals}")
