# Lays out the program's folder with `cmake --install`, zips it, and makes the installer
# from the same folder.
set(stage ${OUT}/stage/${NAME})
file(REMOVE_RECURSE ${OUT}/stage)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# The DLLs go without their symbol tables (the exe is stripped by --install --strip).
file(GLOB_RECURSE dlls ${stage}/*.dll)
foreach(dll ${dlls})
  execute_process(COMMAND ${STRIP} --strip-unneeded ${dll} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Every text file (the licences, the read-me, qt.conf) with Windows line ends, CR LF.
file(GLOB_RECURSE texts ${stage}/*)
list(FILTER texts EXCLUDE REGEX "\\.(exe|dll|qm)$")
foreach(text ${texts})
  file(READ ${text} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${text} "${content}")
endforeach()

file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${NAME}
                WORKING_DIRECTORY ${OUT}/stage COMMAND_ERROR_IS_FATAL ANY)

# The uninstaller removes the installed files one by one, then the folders deepest first.
file(GLOB_RECURSE files RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(size 0)
set(BRISKLANE_UNINSTALL_FILES "")
set(dirs "")
foreach(f ${files})
  file(SIZE ${stage}/${f} bytes)
  math(EXPR size "${size} + ${bytes}")
  string(REPLACE "/" "\\" win ${f})
  string(APPEND BRISKLANE_UNINSTALL_FILES "  Delete \"$INSTDIR\\${win}\"\n")
  get_filename_component(dir ${f} DIRECTORY)
  while(dir)
    list(APPEND dirs ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES dirs)
list(SORT dirs)
list(REVERSE dirs)
set(BRISKLANE_UNINSTALL_DIRS "")
foreach(d ${dirs})
  string(REPLACE "/" "\\" win ${d})
  string(APPEND BRISKLANE_UNINSTALL_DIRS "  RMDir \"$INSTDIR\\${win}\"\n")
endforeach()
math(EXPR BRISKLANE_STAGE_KB "(${size} + 1023) / 1024")
set(BRISKLANE_STAGE ${stage})
set(BRISKLANE_SETUP ${SETUP})
configure_file(${TEMPLATE} ${OUT}/installer.nsi @ONLY)

file(REMOVE ${SETUP})
execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 ${OUT}/installer.nsi
                COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "${ZIP}")
message(STATUS "${SETUP}")
