# Renders a manual page with every groff warning on, in its Unix and its
# Windows form; any output fails.
#   cmake -DGROFF=... -DPAGE=... -P man_check.cmake
if(NOT GROFF)
    message(FATAL_ERROR "groff not found: install it (Debian: groff-base, which has the groff command and its text devices) and configure again")
endif()
# Both forms of the page: the Unix one, and the Windows one of the zip.
foreach(form "-rwindows=0" "-rwindows=1")
    execute_process(COMMAND ${GROFF} -man -ww ${form} -z ${PAGE} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
        message(FATAL_ERROR "groff ${form} on ${PAGE}: status ${status}\n${out}${err}")
    endif()
endforeach()
