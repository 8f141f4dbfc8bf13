# Runs the libsearch program on the demo library, as the README shows it:
# two steps and a revert of the global search, one document search, a
# search by number, and a directory without a library.
# Usage: cmake -DMKLIB=... -DLIBSEARCH=... -DWORK=<scratch dir> -P libsearch_demo.cmake
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${MKLIB}" --demo "${WORK}/demo" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mklib --demo failed: ${status}")
endif()

function(expect_in output text)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected ${text} in:\n${output}")
  endif()
endfunction()

execute_process(COMMAND "${LIBSEARCH}" search --json -- "${WORK}/demo" "hydraulic pump" esd @revert:1
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "libsearch exited with ${status}")
endif()
expect_in("${out}" "{\"accepted\": true, \"level\": 2, \"hits\": [2], \"count\": 1,")
expect_in("${out}" "{\"kind\": 0, \"level\": 1, \"text\": \"hydraulic pump\", \"acronym\": 0, \"positions\": [[16, 9], [26, 4]]}")
string(REGEX MATCHALL "\"hits\": \\[[0-9, ]*\\]" hits "${out}")
list(GET hits 0 first)
list(GET hits 2 reverted)
if(NOT first STREQUAL reverted)
  message(FATAL_ERROR "revert gave ${reverted}, the first step ${first}")
endif()

execute_process(COMMAND "${LIBSEARCH}" search --doc 2 -- "${WORK}/demo" "esd | hpu"
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
expect_in("${out}" "accepted, level 1, Pages Found: 3\n  hits: 1 4 8\n")

execute_process(COMMAND "${LIBSEARCH}" numsearch --json -- "${WORK}/demo" "*102"
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
expect_in("${out}" "{\"mode\": \"contains\", \"pattern\": \"102\", \"result\": [3], \"messages\": []}")

execute_process(COMMAND "${LIBSEARCH}" search -- "${WORK}/none" pump
                ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "a directory without a library gave ${status}")
endif()
expect_in("${err}" "no master index CDMASTER.QDI")
file(REMOVE_RECURSE "${WORK}")
