drel_bench(sessions DEPS drel_server)
# The bench logs in to the bundled world (a copy of the run folder) with the tests' client.
target_sources(bench_sessions PRIVATE ${PROJECT_SOURCE_DIR}/tests/server/test_client.cpp)
target_compile_definitions(bench_sessions PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_sessions game_run)
