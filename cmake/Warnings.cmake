# Warnings as errors on the project's own targets (not on GoogleTest).
function(brisel_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
    -Woverloaded-virtual -Wformat=2 -Werror
    # GCC 12 reports -Wrestrict for std::string concatenation in optimised
    # builds where no overlap can occur (a known false positive).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
    # At -O3 it also takes vectors inside aggregate test tables for
    # uninitialised (another known false positive).
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-maybe-uninitialized>)
endfunction()
