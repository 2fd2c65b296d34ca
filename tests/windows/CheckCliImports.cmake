# orvandel-cli.exe's import table: Windows' own DLLs and Halbrik.dll, nothing the packages would
# have to ship beside it; Halbrik.dll bound by ordinals of the 14 operations alone, never by name
# and never at the ordinals of the named exports (101 on), which a master module's own DLL may
# lack or hold elsewhere. -DOBJDUMP=<objdump> -DPROGRAM=<orvandel-cli.exe>
cmake_minimum_required(VERSION 3.25)

# shell32 for CommandLineToArgvW, the arguments as wide strings.
set(allowed kernel32.dll msvcrt.dll user32.dll advapi32.dll shell32.dll halbrik.dll)
set(operations 2 3 4 8 22 23 24 25 26 27 28 31 32 33)

include(${CMAKE_CURRENT_LIST_DIR}/PeTables.cmake)
read_tables(${PROGRAM} lines)

set(faults "")
set(imported "")
set(ordinals "")
set(in_halbrik OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND imported ${dll})
    if(NOT dll IN_LIST allowed)
      string(APPEND faults "imports ${CMAKE_MATCH_1}, which is neither a system DLL nor Halbrik.dll\n")
    endif()
    if(dll STREQUAL "halbrik.dll")
      set(in_halbrik ON)
    else()
      set(in_halbrik OFF)
    endif()
  elseif(in_halbrik AND line MATCHES "^[ \t]+[0-9a-f]+[ \t]+([0-9]+)[ \t]+<none>")
    list(APPEND ordinals ${CMAKE_MATCH_1})
    if(NOT CMAKE_MATCH_1 IN_LIST operations)
      string(APPEND faults "binds Halbrik.dll's ordinal ${CMAKE_MATCH_1}, which is none of the 14 operations\n")
    endif()
  elseif(in_halbrik AND line MATCHES "^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+([A-Za-z_].*)$")
    string(APPEND faults "imports Halbrik.dll's ${CMAKE_MATCH_1} by name\n")
  endif()
endforeach()
if(NOT "halbrik.dll" IN_LIST imported)
  string(APPEND faults "does not import Halbrik.dll: ${imported}\n")
elseif(NOT ordinals)
  string(APPEND faults "binds no ordinal of Halbrik.dll\n")
endif()

if(faults)
  message(FATAL_ERROR "${PROGRAM}:\n${faults}")
endif()
list(SORT ordinals COMPARE NATURAL)
message(STATUS "${PROGRAM} imports ${imported}; Halbrik.dll by ordinals ${ordinals}")
