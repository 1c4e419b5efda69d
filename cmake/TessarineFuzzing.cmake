# libFuzzer targets, built with clang when TESSARINE_BUILD_FUZZERS is on. Every target of the build
# then carries the fuzzer's coverage instrumentation (and ASan + UBSan), so the fuzzers see inside
# the libraries; use a build folder of its own for this, e.g.
#   CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTESSARINE_BUILD_FUZZERS=ON -DTESSARINE_BUILD_SHELL=OFF
#   cmake --build build/fuzz --target bodyline_fuzzer
#   build/fuzz/bin/bodyline_fuzzer -max_total_time=600 -max_len=4096
if(TESSARINE_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TESSARINE_BUILD_FUZZERS needs clang (libFuzzer); set CXX=clang++.")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
