# Turns the help texts res/help/topicNN.txt into resources of type HELP
# with ids 1 to 10: each line as a quoted string ended by CR LF, and a zero
# byte at the end, as the help dialog expects.
# Usage: cmake -DSOURCE=<res/help> -DOUTPUT=<file.rc> -P helprc.cmake
file(WRITE "${OUTPUT}.tmp" "// Generated from res/help by cmake/helprc.cmake.\n")
foreach(topic RANGE 1 10)
  if(topic LESS 10)
    set(name "topic0${topic}.txt")
  else()
    set(name "topic${topic}.txt")
  endif()
  file(STRINGS "${SOURCE}/${name}" lines)
  file(APPEND "${OUTPUT}.tmp" "${topic} \"HELP\"\nBEGIN\n")
  foreach(line IN LISTS lines)
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\"\"" line "${line}")
    file(APPEND "${OUTPUT}.tmp" "  \"${line}\\r\\n\"\n")
  endforeach()
  file(APPEND "${OUTPUT}.tmp" "  \"\\0\\0\"\nEND\n\n")
endforeach()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
