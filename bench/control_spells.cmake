drel_bench(control_spells DEPS drel_rules)
# The bench casts on a copy of the bundled world's run folder.
target_compile_definitions(bench_control_spells PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_control_spells game_run)
