cmake_minimum_required(VERSION 3.22)
# `make package` builds only what the package holds: its recipe builds the target
# brisklane_packaged (the program and the installed files), and the install step that
# CPack runs does not build every target first.
execute_process(COMMAND ${MAKE} -n -s -C ${SOURCE_DIR} package BUILD_DIR=${BUILD_DIR} JOBS=1
    OUTPUT_VARIABLE recipe RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make -n package failed: ${rc}")
endif()
message("make package runs:\n${recipe}")
string(REGEX MATCHALL "cmake --build [^\n]*" builds "${recipe}")
if(NOT builds)
  message(FATAL_ERROR "make package builds nothing")
endif()
foreach(b ${builds})
  if(NOT b MATCHES "--target brisklane_packaged$")
    message(FATAL_ERROR "make package builds more than it packages: ${b}")
  endif()
endforeach()
if(NOT recipe MATCHES "cpack -G DEB")
  message(FATAL_ERROR "make package does not run cpack")
endif()

# With a makefile generator, CPack runs the install through the target preinstall.
if(EXISTS ${BUILD_DIR}/Makefile)
  file(STRINGS ${BUILD_DIR}/Makefile rules REGEX "^preinstall:")
  foreach(r ${rules})
    if(r MATCHES "^preinstall:.*[ \t]all([ \t]|$)")
      message(FATAL_ERROR "installing builds every target first: ${r}")
    endif()
  endforeach()
endif()
