# Runs the libsearch program on the demo library, as the README shows it:
# two steps and a revert of the global search, document searches with and
# without page limits and acronyms, a search by number, and a directory
# without a library.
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

# Page limits: set before the first step, new ones that leave nothing
# refused with the previous ones kept, and cleared.
execute_process(COMMAND "${LIBSEARCH}" search --doc 3 --limits 100 200 -- "${WORK}/demo" gear @limits:300-321
                        @clearlimits
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
expect_in("${out}" "step 1: gear\n  accepted, level 1, Pages Found: 3\n  hits: 107 153 199\n")
expect_in("${out}" "step 2: @limits:300-321\n  refused, level 1, Pages Found: 3\n  hits: 107 153 199\n")
expect_in("${out}" "  box Empty List!: Sorry, the list is empty. Please try something else.\n")
expect_in("${out}" "step 3: @clearlimits\n  accepted, level 1, Pages Found: 6\n  hits: 62 107 153 199 245 290\n")

# Acronyms: the spelling's pages join the acronym's own, with its line under
# the entry; a document whose acronym table lacks the acronym adds nothing.
execute_process(COMMAND "${LIBSEARCH}" search --doc 2 --expand-acronyms -- "${WORK}/demo" esd
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
expect_in("${out}" "opening: Expand Acronyms checked\nstep 1: esd\n  accepted, level 1, Pages Found: 4\n  hits: 4 5 6 7\n")
expect_in("${out}" "  keyword (kind 4, level 1): electrostatic discharge [16 13] [30 9]\n")
execute_process(COMMAND "${LIBSEARCH}" search --doc 1 --expand-acronyms -- "${WORK}/demo" hpu
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
expect_in("${out}" "  refused, level 0, Pages Found: 0\n  hits:\n  box Empty list!: ")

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
