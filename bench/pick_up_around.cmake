drel_bench(pick_up_around DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_pick_up_around PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_pick_up_around game_run)
