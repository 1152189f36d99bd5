cmake_minimum_required(VERSION 3.22)
# Builds the Debian package into OUT, lists it, and checks that it holds the expected files
# under /usr, that its dependencies were computed from the program's libraries, and that
# lintian, pedantic, finds nothing in it above an informational note.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT}
    WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${rc}")
endif()
file(GLOB debs ${OUT}/*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${OUT}, found: ${debs}")
endif()

execute_process(COMMAND ${DPKG_DEB} -c ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
message("${debs}:\n${listing}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed: ${rc}")
endif()
file(STRINGS ${EXPECTED} expected)
foreach(f ${expected})
  string(FIND "${listing}" " ./usr/${f}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks /usr/${f}")
  endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} -f ${debs} Depends OUTPUT_VARIABLE depends RESULT_VARIABLE rc)
message("Depends: ${depends}")
foreach(lib libc6 libqt6core6 libqt6widgets6 libqt6gui6 libqt6network6 hicolor-icon-theme)
  if(NOT depends MATCHES "(^|, )${lib}( |,|\n|$)")
    message(FATAL_ERROR "the package does not depend on ${lib}")
  endif()
endforeach()

execute_process(COMMAND ${LINTIAN} --pedantic --fail-on error,warning,pedantic --display-info ${debs}
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian reports errors, warnings or pedantic tags (${rc})")
endif()
