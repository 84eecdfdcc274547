drel_bench(server_load DEPS drel_common)
# The real drelsv in a copy of the run folder (the tests' harness), played by the tests' client.
target_sources(bench_server_load PRIVATE ${PROJECT_SOURCE_DIR}/tests/server/server_harness.cpp
               ${PROJECT_SOURCE_DIR}/tests/server/test_client.cpp)
target_compile_definitions(bench_server_load PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_server_load drelsv game_run)
