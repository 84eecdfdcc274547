drel_bench(dispatcher DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_dispatcher PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_dispatcher game_run)
