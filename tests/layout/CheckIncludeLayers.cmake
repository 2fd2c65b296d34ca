# The source folders stand on one another in this order, bottom first; a folder may include its
# own files and those of the folders it names, which must stand below it, so the folders' include
# graph cannot close a circle. A quoted include must name a file beside the includer or a path
# from the tree's root, so that every include says which folder it reaches into.
# Run with -DROOT=<repository> for the program's tree, or with -DTREE=halbrik for the library's
# layers under halbrik/src, whose files at the top stand on all of them and whose public header
# every layer may include.
cmake_minimum_required(VERSION 3.25)

if(TREE STREQUAL "halbrik")
  set(public "${ROOT}/halbrik/include")
  set(ROOT "${ROOT}/halbrik/src")
  set(tops objects file can config sdo master sim bus)
  set(layers
    "objects:"
    "file:"
    "can:file"
    "config:file"
    "sdo:can"
    "master:objects,sdo"
    "sim:objects,sdo,can,config,file"
    "bus:can,config")
else()
  set(public "")
  set(tops dialog master qtui app win32ui winapp cli)
  set(layers
    "dialog/base:"
    "dialog/pdo:dialog/base"
    "dialog/master_node:dialog/base,dialog/pdo"
    "dialog:dialog/base,dialog/pdo,dialog/master_node"
    "master:dialog/base"
    "qtui:dialog/base,dialog/pdo,dialog/master_node,dialog"
    "app:dialog/base,dialog/pdo,dialog/master_node,dialog,master,qtui"
    "win32ui:dialog/base,dialog/pdo,dialog/master_node,dialog"
    "winapp:dialog/base,dialog/pdo,dialog/master_node,dialog,master,win32ui"
    "cli/base:"
    "cli/files:"
    "cli/dcf:cli/base,cli/files"
    "cli/project:cli/dcf,cli/files"
    "cli/plan:cli/base,cli/dcf"
    "cli/report:cli/base,cli/dcf,cli/plan"
    "cli/commands:cli/base,cli/dcf,cli/files,cli/plan,cli/project,cli/report"
    "cli/binding:cli/base"
    "cli/app:cli/base,cli/binding,cli/commands")
endif()

set(below "")
set(folders "")
set(faults "")
foreach(layer IN LISTS layers)
  string(REGEX REPLACE ":.*" "" folder "${layer}")
  string(REGEX REPLACE "^[^:]*:" "" allowed "${layer}")
  string(REPLACE "," ";" allowed "${allowed}")
  foreach(lower IN LISTS allowed)
    if(NOT lower IN_LIST below)
      list(APPEND faults "the table lets ${folder} include ${lower}, which does not stand below it")
    endif()
  endforeach()
  set(allowed_${folder} ${allowed})
  list(APPEND below ${folder})
  list(APPEND folders ${folder})
endforeach()

set(checked 0)
foreach(top IN LISTS tops)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(folder "${source}" DIRECTORY)
    if(NOT folder IN_LIST folders)
      list(APPEND faults "${source}: its folder ${folder} has no place in the layers")
      continue()
    endif()
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      math(EXPR checked "${checked} + 1")
      if(EXISTS "${ROOT}/${folder}/${name}" AND NOT name MATCHES "/")
        continue()
      elseif(public AND EXISTS "${public}/${name}" AND NOT name MATCHES "/")
        continue()
      elseif(EXISTS "${ROOT}/${name}" AND NOT name MATCHES "\\.\\.")
        get_filename_component(target "${name}" DIRECTORY)
      else()
        list(APPEND faults "${source}: \"${name}\" is neither beside it nor a path from the root")
        continue()
      endif()
      if(NOT target STREQUAL folder AND NOT target IN_LIST allowed_${folder})
        list(APPEND faults "${source}: includes \"${name}\", but ${folder} does not stand on ${target}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" "\n" text "${faults}")
  message(FATAL_ERROR "${text}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "no includes found under ${ROOT}")
endif()
message(STATUS "${checked} includes stay in their folder or reach down")
