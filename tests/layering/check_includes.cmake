# Checks the direction of the includes between the source folders:
#   cmake -DSOURCE_DIR=<top of the sources> -P check_includes.cmake
#
# Each folder is one layer. The layers, lowest first; a file may include its own folder and
# any folder below it:
#   codec     the codecs, the arrival formatting and the number parsers
#   net       the socket component
#   platform  the small widgets and platform pieces
#   transfer  the window's subsystems
#   dialogs   the About box and the repeat dialogs
#   app       the main window and the program's start
# With every include pointing down or sideways no two folders include each other, so there
# is no include cycle between folders.
#
# Fails on an include that points up.
cmake_minimum_required(VERSION 3.22)

set(layers codec net platform transfer dialogs app)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

set(failures "")
set(files "")
foreach(folder ${layers})
  file(GLOB found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND files ${found})
endforeach()
if(NOT files)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()

foreach(file ${files})
  string(REGEX MATCH "^[^/]+" from "${file}")
  list(FIND layers ${from} from_rank)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/[^\"]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" to "${header}")
    list(FIND layers "${to}" to_rank)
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
