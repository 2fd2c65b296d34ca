# Installs the build into a fresh prefix and checks what a desktop and a linker expect to find
# there. Run with -DBUILD_DIR=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

include(GNUInstallDirs)
set(lib "${PREFIX}/${CMAKE_INSTALL_LIBDIR}")
foreach(path
    bin/orvandel
    bin/orvandel-cli
    ${CMAKE_INSTALL_LIBDIR}/libHalbrik.so.1
    ${CMAKE_INSTALL_LIBDIR}/libHalbrik.so
    ${CMAKE_INSTALL_LIBDIR}/pkgconfig/halbrik.pc
    include/Halbrik.h
    include/HalbrikRecords.h
    share/man/man1/orvandel-cli.1.gz
    share/applications/org.orvandel.Orvandel.desktop
    share/icons/hicolor/16x16/apps/org.orvandel.Orvandel.png
    share/icons/hicolor/32x32/apps/org.orvandel.Orvandel.png)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
foreach(link libHalbrik.so libHalbrik.so.1)
  if(NOT IS_SYMLINK "${lib}/${link}")
    message(FATAL_ERROR "${link} is not a symbolic link")
  endif()
endforeach()
file(READ_SYMLINK "${lib}/libHalbrik.so" dev_link)
if(NOT dev_link STREQUAL "libHalbrik.so.1")
  message(FATAL_ERROR "libHalbrik.so points at ${dev_link}, not at the soname")
endif()

# The programs name the library by its soname and carry no path of the build.
foreach(program orvandel orvandel-cli)
  execute_process(COMMAND readelf -d "${PREFIX}/bin/${program}" OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "NEEDED[^\n]*\\[libHalbrik\\.so\\.1\\]")
    message(FATAL_ERROR "${program} does not need libHalbrik.so.1:\n${dynamic}")
  endif()
  if(dynamic MATCHES "RPATH|RUNPATH")
    message(FATAL_ERROR "${program} has a built-in library path:\n${dynamic}")
  endif()
endforeach()
execute_process(COMMAND readelf -d "${lib}/libHalbrik.so.1" OUTPUT_VARIABLE library_dynamic)
if(NOT library_dynamic MATCHES "SONAME[^\n]*\\[libHalbrik\\.so\\.1\\]")
  message(FATAL_ERROR "libHalbrik.so.1 has no soname libHalbrik.so.1")
endif()

# The loader finds the installed library through its normal search path.
set(ENV{LD_LIBRARY_PATH} "${lib}")
execute_process(COMMAND ldd "${PREFIX}/bin/orvandel" OUTPUT_VARIABLE resolved)
if(NOT resolved MATCHES "libHalbrik\\.so\\.1 => ${lib}/libHalbrik\\.so\\.1")
  message(FATAL_ERROR "libHalbrik.so.1 does not resolve from ${lib}:\n${resolved}")
endif()
# The installed command-line program runs on it, against the simulated bus whatever slots.conf says.
set(ENV{HALBRIK_SLOT0} sim)
execute_process(COMMAND "${PREFIX}/bin/orvandel-cli" show 1 RESULT_VARIABLE result OUTPUT_VARIABLE shown
                ERROR_VARIABLE shown)
if(NOT result EQUAL 0 OR NOT shown MATCHES "^node 1\nRxPDO 201\n")
  message(FATAL_ERROR "the installed orvandel-cli show 1 gave ${result}:\n${shown}")
endif()

# The man page is the source's, compressed with gzip -9n: no name and no time in its header (which
# would make each build's file differ), and the best compression (XFL 2).
set(man "${PREFIX}/share/man/man1/orvandel-cli.1.gz")
file(READ "${man}" header LIMIT 10 HEX)
if(NOT header MATCHES "^1f8b08000000000002")
  message(FATAL_ERROR "orvandel-cli.1.gz's header is not gzip -9n's: ${header}")
endif()
execute_process(COMMAND gzip -dc "${man}" OUTPUT_VARIABLE page RESULT_VARIABLE result)
file(READ "${CMAKE_CURRENT_LIST_DIR}/../../packaging/orvandel-cli.1" source)
if(NOT result EQUAL 0 OR NOT page STREQUAL source)
  message(FATAL_ERROR "orvandel-cli.1.gz does not hold packaging/orvandel-cli.1")
endif()

set(ENV{PKG_CONFIG_PATH} "${lib}/pkgconfig")
execute_process(COMMAND pkg-config --cflags --libs halbrik OUTPUT_VARIABLE flags RESULT_VARIABLE result
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT flags STREQUAL "-I${PREFIX}/include -L${lib} -lHalbrik")
  message(FATAL_ERROR "pkg-config --cflags --libs halbrik gave '${flags}'")
endif()

file(READ "${PREFIX}/share/applications/org.orvandel.Orvandel.desktop" entry)
if(NOT entry MATCHES "\nExec=orvandel\n" OR NOT entry MATCHES "\nIcon=org.orvandel.Orvandel\n")
  message(FATAL_ERROR "the desktop entry does not start orvandel with its icon")
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/share/applications/org.orvandel.Orvandel.desktop"
                  RESULT_VARIABLE result OUTPUT_VARIABLE complaints ERROR_VARIABLE complaints)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate: ${complaints}")
  endif()
endif()
message(STATUS "installed layout in ${PREFIX} is complete")
