drel_bench(session_passes DEPS drel_server)
# The bench logs in to the bundled world (a copy of the run folder) with the tests' client.
target_sources(bench_session_passes PRIVATE ${PROJECT_SOURCE_DIR}/tests/server/test_client.cpp)
target_compile_definitions(bench_session_passes PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_session_passes game_run)
