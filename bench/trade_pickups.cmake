drel_bench(trade_pickups DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_trade_pickups PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_trade_pickups game_run)
