drel_bench(client_inventory_sync DEPS drel_client)
# The sync runs against the real drelsv in a copy of the run folder (the tests' harness),
# with the tests' client making the character.
target_sources(bench_client_inventory_sync PRIVATE ${PROJECT_SOURCE_DIR}/tests/client/recording_display.cpp
               ${PROJECT_SOURCE_DIR}/tests/server/server_harness.cpp ${PROJECT_SOURCE_DIR}/tests/server/test_client.cpp)
target_compile_definitions(bench_client_inventory_sync PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_client_inventory_sync drelsv game_run)
