# Warnings for every target; the stricter set for the core, unpack and CLI targets.
function(tessarine_set_warnings target)
    cmake_parse_arguments(ARG "STRICT" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(ARG_STRICT)
        target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion)
    endif()
endfunction()
