drel_bench(crafting DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_crafting PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_crafting game_run)
