drel_bench(item_use DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_item_use PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_item_use game_run)
