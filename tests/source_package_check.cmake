# Makes the source package as the README says and checks it: cpack prints no
# warning, there is one archive, and it holds the source tree with no build
# tree in it (the one cpack runs from, a build/ of the presets, and a build
# tree of another name made for the check). In a git work tree (GIT set),
# it holds exactly the files git tracks: not an untracked file nor an
# untracked folder made for the check.
#   cmake -DCPACK=... -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... [-DGIT=...] -P source_package_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out)
set(other_tree ${SOURCE_DIR}/obj-source-package-check)
file(MAKE_DIRECTORY ${other_tree})
file(WRITE ${other_tree}/CMakeCache.txt "")
set(untracked_file ${SOURCE_DIR}/source-package-check-untracked.txt)
set(untracked_folder ${SOURCE_DIR}/man/source-package-check-untracked)
file(WRITE ${untracked_file} "")
file(WRITE ${untracked_folder}/notes.txt "")
execute_process(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackSourceConfig.cmake -B ${WORK}/out
    WORKING_DIRECTORY ${BUILD_DIR} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
file(REMOVE_RECURSE ${other_tree} ${untracked_file} ${untracked_folder})
if(NOT status EQUAL 0 OR output MATCHES "[Ww]arning|[Ee]rror")
    message(FATAL_ERROR "cpack: status ${status}:\n${output}")
endif()
file(GLOB archives ${WORK}/out/*.tar* ${WORK}/out/*.zip)
list(LENGTH archives count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "one source archive expected, got: ${archives}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archives} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT listing MATCHES "/CMakeLists.txt\n" OR NOT listing MATCHES "/filter/filter_loop.cpp\n")
    message(FATAL_ERROR "the archive does not hold the source tree:\n${listing}")
endif()
if(listing MATCHES "CMakeCache.txt|/build/|obj-source-package-check|/\\.git/")
    message(FATAL_ERROR "the archive holds a build tree or git's files:\n${listing}")
endif()

# What git tracks, less what is deleted and not yet committed, against every
# file in the archive under its one top folder.
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
    foreach(which cached deleted)
        execute_process(COMMAND ${GIT} -c core.quotepath=off ls-files --${which} WORKING_DIRECTORY ${SOURCE_DIR}
            OUTPUT_VARIABLE ${which} RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "git ls-files --${which}: status ${status}")
        endif()
        string(REGEX MATCHALL "[^\n]+" ${which} "${${which}}")
    endforeach()
    set(tracked ${cached})
    if(deleted)
        list(REMOVE_ITEM tracked ${deleted})
    endif()
    list(SORT tracked)
    string(REGEX MATCHALL "[^\n]+" archived "${listing}")
    list(FILTER archived EXCLUDE REGEX "/$")
    list(TRANSFORM archived REPLACE "^numberfilters-[^/]*-Source/" "")
    list(SORT archived)
    if(NOT archived STREQUAL tracked)
        set(extra ${archived})
        list(REMOVE_ITEM extra ${tracked})
        set(missing ${tracked})
        list(REMOVE_ITEM missing ${archived})
        message(FATAL_ERROR "the archive is not what git tracks:\nnot tracked: ${extra}\nmissing: ${missing}")
    endif()
endif()
