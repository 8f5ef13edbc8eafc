# One interface target carries what every target of ours compiles with: the
# warnings, Qt's strictness macros, the sanitizer flags and the include roots.
# Every library, program, test and benchmark links it; nothing else sets
# compile options target by target.
#
# Includes are rooted at src/ ("store/DataStore.h"), so every include names
# the layer it reaches into. The generated folder holds AppInfo.h.
add_library(tallyroll_common INTERFACE)
target_compile_options(tallyroll_common INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
if(TALLYROLL_WERROR)
    target_compile_options(tallyroll_common INTERFACE -Werror)
endif()
# Qt 6.4 has no QT_NO_CONTEXTLESS_CONNECT yet.
target_compile_definitions(tallyroll_common INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
target_include_directories(tallyroll_common INTERFACE ${PROJECT_SOURCE_DIR}/src
    ${PROJECT_BINARY_DIR}/generated)
if(TALLYROLL_SANITIZE)
    target_compile_options(tallyroll_common INTERFACE -fsanitize=address,undefined
        -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(tallyroll_common INTERFACE -fsanitize=address,undefined)
endif()

# The LLVM linker, when there is one: the build links some hundred programs
# (each test is one) with full debug information, and GNU ld spends several
# times as long on each. The fuzz build's clang takes the same flag.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TALLYROLL_HAVE_LLD)
if(TALLYROLL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()
