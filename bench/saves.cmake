drel_bench(saves DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_saves PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_saves game_run)
