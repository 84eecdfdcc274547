drel_bench(hiding_identify DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_hiding_identify PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_hiding_identify game_run)
