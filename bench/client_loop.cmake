drel_bench(client_loop DEPS drel_client)
# The loop runs against the tests' scripted peer; the login against the real drelsv in a
# copy of the run folder (the tests' harness) with the tests' client making the character.
target_sources(bench_client_loop PRIVATE ${PROJECT_SOURCE_DIR}/tests/client/scripted_peer.cpp
               ${PROJECT_SOURCE_DIR}/tests/client/recording_display.cpp
               ${PROJECT_SOURCE_DIR}/tests/server/server_harness.cpp ${PROJECT_SOURCE_DIR}/tests/server/test_client.cpp)
target_compile_definitions(bench_client_loop PRIVATE DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_client_loop drelsv game_run)
