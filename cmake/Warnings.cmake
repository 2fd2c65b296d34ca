# orvandel_warnings(target): the project's warning set on one target.
function(orvandel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor
                                           -Wold-style-cast -Woverloaded-virtual)
  # GCC 12 warns of overlapping copies inside std::string's operator+ when it inlines it at -O2
  # and above (GCC bug 105651): a false alarm, not a warning of ours.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ORVANDEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
