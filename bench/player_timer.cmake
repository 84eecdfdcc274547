drel_bench(player_timer DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_player_timer PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_player_timer game_run)
