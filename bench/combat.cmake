drel_bench(combat DEPS drel_server)
# The bench fights on a copy of the bundled world's run folder.
target_compile_definitions(bench_combat PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_combat game_run)
