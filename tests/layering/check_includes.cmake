# Checks the direction of the includes between the source folders:
#   cmake -DSOURCE_DIR=<top of the sources> -P check_includes.cmake
#
# The layers, lowest first; a file may include its own layer and any layer below it:
#   codec     the codecs and the number parser
#   net       the socket component
#   app       the platform widgets (everything in app/ but the main window)
#   transfer  sending, receiving and the receive area
#   dialogs   the About box and the repeat dialogs
#   window    the main window: app/frmMain.h, its bodies in app/ and app/main.cpp
# With every include pointing down or sideways no two layers include each other, so there
# is no include cycle between folders. Only the window itself, app/main.cpp and the tests
# include app/frmMain.h.
#
# Fails on an include that points up and is not in the list of known exceptions below, and on
# an exception that is no longer needed (remove it from the list then).
cmake_minimum_required(VERSION 3.22)

set(layers codec net app transfer dialogs window)
set(window_files app/frmMain.h app/frmMain.cpp app/Resize.cpp app/main.cpp)

# Known exceptions, "<file> <included header>": handler bodies of the main window that still
# sit in the folder of their subsystem and include the window (and the platform widgets, for
# those in net/). They go as the subsystems become classes of their own.
set(exceptions
    "dialogs/RepeatDialog.cpp app/frmMain.h"
    "dialogs/frmAbout.cpp app/frmMain.h"
    "dialogs/frmCycFile.cpp app/frmMain.h"
    "dialogs/frmSendStr.cpp app/frmMain.h"
    "net/Connection.cpp app/frmMain.h"
    "net/Connection.cpp app/IpAddressEdit.h"
    "net/Connection.cpp app/MsgBox.h"
    "net/Connection.cpp app/IntervalTimer.h"
    "net/SocketEvents.cpp app/frmMain.h"
    "net/SocketEvents.cpp app/IpAddressEdit.h"
    "net/SocketEvents.cpp app/MsgBox.h"
    "net/SocketEvents.cpp app/IntervalTimer.h"
    "transfer/AutoSend.cpp app/frmMain.h"
    "transfer/EncodingMenu.cpp app/frmMain.h"
    "transfer/FileSend.cpp app/frmMain.h"
    "transfer/Receive.cpp app/frmMain.h"
    "transfer/Send.cpp app/frmMain.h")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

# The layer of a file given relative to SOURCE_DIR; empty when it is in none.
function(layer_of file out)
  if(file IN_LIST window_files)
    set(${out} window PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(folder IN_LIST layers AND NOT folder STREQUAL "window")
    set(${out} ${folder} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
set(used_exceptions "")
set(files "")
foreach(folder codec net app transfer dialogs)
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
      set(pair "${file} ${header}")
      if(pair IN_LIST exceptions)
        list(APPEND used_exceptions "${pair}")
      else()
        list(APPEND failures "${file} (${from}) includes ${header} (${to}), a layer above it")
      endif()
    endif()
  endforeach()
endforeach()

foreach(pair ${exceptions})
  if(NOT pair IN_LIST used_exceptions)
    list(APPEND failures "known exception \"${pair}\" is no longer needed: remove it from the list")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
list(LENGTH files count)
list(LENGTH exceptions known)
message(STATUS "${count} files: every include points down or sideways (${known} known exceptions)")
