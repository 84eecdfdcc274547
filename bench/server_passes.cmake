drel_bench(server_passes DEPS drel_common)
# The real drelsv in a copy of the run folder (the tests' harness), played by the tests' client.
target_sources(bench_server_passes PRIVATE ${PROJECT_SOURCE_DIR}/tests/server/server_harness.cpp
               ${PROJECT_SOURCE_DIR}/tests/server/test_client.cpp)
target_compile_definitions(bench_server_passes PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_server_passes drelsv game_run)
