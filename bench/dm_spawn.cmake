drel_bench(dm_spawn DEPS drel_server)
# The bench runs on a copy of the bundled world's run folder.
target_compile_definitions(bench_dm_spawn PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_dm_spawn game_run)
