# Renders a manual page as plain ASCII text with CR LF line ends, for the
# Windows zip, where there is no man: in its Windows form (the register
# windows set: the console for the terminal, cmd and PowerShell examples,
# no SIGPIPE), with no bold, underline or overstrike, and any groff warning
# fails the build.
#   cmake -DGROFF=... -DPAGE=... -DTEXT=... -P man_text.cmake
execute_process(COMMAND ${GROFF} -man -ww -rwindows=1 -Tascii -P-cbou ${PAGE}
    OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR text STREQUAL "")
    message(FATAL_ERROR "groff on ${PAGE}: status ${status}\n${err}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
