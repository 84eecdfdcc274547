drel_bench(houses_workshops DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_houses_workshops PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_houses_workshops game_run)
