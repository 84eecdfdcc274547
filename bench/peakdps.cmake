drel_bench(peakdps DEPS drel_server)
# The sweep fights on a copy of the bundled world's run folder.
target_compile_definitions(bench_peakdps PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_peakdps game_run)
