drel_bench(script_bindings DEPS drel_server)
# The bench calls the script functions on a copy of the bundled world's run folder.
target_compile_definitions(bench_script_bindings PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_script_bindings game_run)
