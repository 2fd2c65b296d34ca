# CLI11 and nlohmann-json from Debian, header-only, for Linux and the Windows build alike. The
# compiler sees only their own folders, staged under the build folder, never all of /usr/include,
# whose glibc headers would shadow mingw's.
set(ORVANDEL_HEADER_ONLY_DIR ${CMAKE_BINARY_DIR}/header-only)
foreach(folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps.sh (libcli11-dev, nlohmann-json3-dev)")
  endif()
  if(NOT EXISTS ${ORVANDEL_HEADER_ONLY_DIR}/${folder})
    file(MAKE_DIRECTORY ${ORVANDEL_HEADER_ONLY_DIR})
    file(CREATE_LINK /usr/include/${folder} ${ORVANDEL_HEADER_ONLY_DIR}/${folder} SYMBOLIC)
  endif()
endforeach()
add_library(orvandel_header_only INTERFACE)
target_include_directories(orvandel_header_only SYSTEM INTERFACE ${ORVANDEL_HEADER_ONLY_DIR})
