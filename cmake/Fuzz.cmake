# The fuzz build: libFuzzer with AddressSanitizer and UBSan. Every library the
# targets link is built with the fuzzer's coverage instrumentation, so the
# engine sees inside the reader and the conversions, not only the harness.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TALLYROLL_FUZZ needs clang (libFuzzer): "
        "configure with -DCMAKE_CXX_COMPILER=clang++ or use the fuzz preset")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined
    # -Wshadow=local is GCC's spelling; clang would turn it into an error.
    -Wno-unknown-warning-option)
add_link_options(-fsanitize=address,undefined)

add_subdirectory(src/support)
add_subdirectory(src/vba)
add_subdirectory(src/store)
add_subdirectory(src/pgstore)

enable_testing()
add_subdirectory(tests/fuzz)
