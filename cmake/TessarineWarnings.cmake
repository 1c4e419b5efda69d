# Warnings for every target; the stricter set for the core, unpack and CLI targets.
function(tessarine_set_warnings target)
    cmake_parse_arguments(ARG "STRICT" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    # GCC 12 reports -Wrestrict inside std::string concatenation at -O3 (GCC bug 105329), which
    # would fail release builds under -Werror for correct code.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(ARG_STRICT)
        target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion)
    endif()
endfunction()
