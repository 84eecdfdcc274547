drel_bench(monster_tick DEPS drel_rules)
# The monsters live on the bundled world's data, copied from its run folder.
target_compile_definitions(bench_monster_tick PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_monster_tick game_run)
