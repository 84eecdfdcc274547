drel_bench(merchants DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_merchants PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_merchants game_run)
