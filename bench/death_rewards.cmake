drel_bench(death_rewards DEPS drel_server)
# The bench kills on a copy of the bundled world's run folder.
target_compile_definitions(bench_death_rewards PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_death_rewards game_run)
