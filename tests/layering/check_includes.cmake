# Checks the direction of the includes between the source folders:
#   cmake -DSOURCE_DIR=<top of the sources> -P check_includes.cmake
#
# The layers, lowest first; a file may include its own layer and any layer below it:
#   codec       the codecs and the number parser
#   net         the socket component
#   platform    the platform widgets (platform/)
#   subsystems  the window's subsystems (transfer/)
#   dialogs     the About box and the repeat dialogs
#   window      the main window (app/)
# With every include pointing down or sideways no two layers include each other, so there
# is no include cycle between folders. Only the window itself, app/main.cpp and the tests
# include app/frmMain.h.
#
# Fails on an include that points up.
cmake_minimum_required(VERSION 3.22)

set(layers codec net platform subsystems dialogs window)
set(window_files app/frmMain.h app/frmMain.cpp app/Resize.cpp app/main.cpp app/Layout.h app/Layout.cpp)
set(subsystem_files)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

# The layer of a file given relative to SOURCE_DIR; empty when it is in none.
function(layer_of file out)
  if(file IN_LIST window_files)
    set(${out} window PARENT_SCOPE)
    return()
  endif()
  if(file IN_LIST subsystem_files)
    set(${out} subsystems PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(folder STREQUAL "transfer")
    set(${out} subsystems PARENT_SCOPE)
  elseif(folder IN_LIST layers AND NOT folder STREQUAL "window")
    set(${out} ${folder} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
set(files "")
foreach(folder codec net platform transfer dialogs app)
  file(GLOB found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND files ${found})
endforeach()
if(NOT files)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()

foreach(file ${files})
  layer_of(${file} from)
  list(FIND layers ${from} from_rank)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/[^\"]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    layer_of(${header} to)
    if(to STREQUAL "")
      continue()
    endif()
    list(FIND layers ${to} to_rank)
    if(to_rank GREATER from_rank)
      list(APPEND failures "${file} (${from}) includes ${header} (${to}), a layer above it")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files: every include points down or sideways")
