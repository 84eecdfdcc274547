drel_bench(client_server_lists DEPS drel_display)
# A display that records nothing is built on the tests' recording display.
target_sources(bench_client_server_lists PRIVATE ${PROJECT_SOURCE_DIR}/tests/client/recording_display.cpp)
