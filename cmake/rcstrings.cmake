# Turns the STRINGTABLE of the viewer's resource script into C++ table rows
# `{ID, "text"},` so that programs without resources (the native tools and
# tests) show exactly the texts the viewer loads from its string table.
# Usage: cmake -DSOURCE=<res/brisel.rc> -DOUTPUT=<file.inc> -P rcstrings.cmake
file(STRINGS "${SOURCE}" lines)
set(inside OFF)
set(begun OFF)
file(WRITE "${OUTPUT}.tmp" "// Generated from res/brisel.rc by cmake/rcstrings.cmake.\n")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "STRINGTABLE")
    set(inside ON)
  elseif(inside AND line STREQUAL "BEGIN")
    set(begun ON)
  elseif(begun AND line STREQUAL "END")
    set(inside OFF)
    set(begun OFF)
  elseif(begun AND line MATCHES "^([A-Za-z_0-9]+), *\"(.*)\"$")
    set(id "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    # A doubled quote is the resource compiler's escape for one quote.
    string(REPLACE "\"\"" "\\\"" text "${text}")
    file(APPEND "${OUTPUT}.tmp" "{${id}, \"${text}\"},\n")
  endif()
endforeach()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
