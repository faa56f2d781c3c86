# Makes the source package as the README says and checks it: cpack prints no
# warning, there is one archive, and it holds the source tree with no build
# tree in it (the one cpack runs from, a build/ of the presets, and a build
# tree of another name made for the check).
#   cmake -DCPACK=... -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -P source_package_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out)
set(other_tree ${SOURCE_DIR}/obj-source-package-check)
file(MAKE_DIRECTORY ${other_tree})
file(WRITE ${other_tree}/CMakeCache.txt "")
execute_process(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackSourceConfig.cmake -B ${WORK}/out
    WORKING_DIRECTORY ${BUILD_DIR} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
file(REMOVE_RECURSE ${other_tree})
if(NOT status EQUAL 0 OR output MATCHES "[Ww]arning|[Ee]rror")
    message(FATAL_ERROR "cpack: status ${status}:\n${output}")
endif()
file(GLOB archives ${WORK}/out/*.tar* ${WORK}/out/*.zip)
list(LENGTH archives count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "one source archive expected, got: ${archives}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archives} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT listing MATCHES "/CMakeLists.txt\n" OR NOT listing MATCHES "/filter/filter_stream.cpp\n")
    message(FATAL_ERROR "the archive does not hold the source tree:\n${listing}")
endif()
if(listing MATCHES "CMakeCache.txt|/build/|obj-source-package-check|/\\.git/")
    message(FATAL_ERROR "the archive holds a build tree or git's files:\n${listing}")
endif()
