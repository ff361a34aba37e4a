# Runs the game headless on /dev/zero as its scene file: it must exit 2 with one message naming the file.
execute_process(COMMAND ${PROGRAM} --headless --scene-file /dev/zero
                RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 20)
if(NOT status EQUAL 2 OR NOT errors MATCHES "/dev/zero: not a regular file")
    message(FATAL_ERROR "expected exit status 2 naming /dev/zero, got '${status}': ${errors}")
endif()
