# format-scene rewrites a file in the house format in place and leaves a file that is not JSON as it
# was, naming it and exiting with 2. Run with -DFORMAT=<exe> -DDIR=<scratch folder>.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(WRITE ${DIR}/good.json "{\"name\": \"A\", \"position\": [\n  0,\n  1.0\n]}")
file(WRITE ${DIR}/bad.json "{\"name\": ")
execute_process(COMMAND ${FORMAT} ${DIR}/good.json ${DIR}/bad.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${DIR}/good.json good)
file(READ ${DIR}/bad.json bad)
set(expected "{\n  \"name\": \"A\",\n  \"position\": [0, 1]\n}\n")
if(NOT rc EQUAL 2 OR NOT good STREQUAL expected OR NOT bad STREQUAL "{\"name\": "
   OR NOT err MATCHES "bad.json: bad JSON at line 1, column 10" OR NOT out MATCHES "formatted .*good.json")
    message(FATAL_ERROR "format-scene: status ${rc}\nout: ${out}\nerr: ${err}\ngood.json:\n${good}\nbad.json:\n${bad}")
endif()
file(GLOB left ${DIR}/*.formatting)
if(left)
    message(FATAL_ERROR "format-scene left ${left}")
endif()
