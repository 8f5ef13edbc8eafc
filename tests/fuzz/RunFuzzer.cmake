# cmake -DFUZZER=<exe> -DSEEDS=<dir> -DWORK=<dir> -DSECONDS=<n> -DMAX_LEN=<n>
#       [-DDICT=<file>] -P RunFuzzer.cmake
# Fuzzes from a fresh copy of the seed corpus, so the run never writes into
# the source tree; a crash, a leak, a timeout or an out-of-memory input fails
# the test and leaves the input under WORK/artifacts.
file(REMOVE_RECURSE ${WORK}/corpus)
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(GLOB seeds ${SEEDS}/*)
file(COPY ${seeds} DESTINATION ${WORK}/corpus)

# The grammar's words, which libFuzzer splices into its mutations.
set(dict_option)
if(DICT)
    set(dict_option -dict=${DICT})
endif()

execute_process(
    COMMAND ${FUZZER} ${WORK}/corpus ${dict_option}
        -max_total_time=${SECONDS} -rss_limit_mb=2048 -timeout=10 -max_len=${MAX_LEN}
        -artifact_prefix=${WORK}/artifacts/ -print_final_stats=1
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); see ${WORK}/artifacts")
endif()
