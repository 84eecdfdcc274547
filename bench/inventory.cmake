drel_bench(inventory DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_inventory PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_inventory game_run)
