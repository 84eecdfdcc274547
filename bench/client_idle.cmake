drel_bench(client_idle DEPS drel_common)
# The real drel on an X server of its own (Xvfb), logged in to the real drelsv in a copy of
# the run folder (the tests' harness), with the tests' client making the character.
target_sources(bench_client_idle PRIVATE ${PROJECT_SOURCE_DIR}/tests/server/server_harness.cpp
               ${PROJECT_SOURCE_DIR}/tests/server/test_client.cpp)
target_compile_definitions(bench_client_idle PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_client_idle drelsv drel game_run)
