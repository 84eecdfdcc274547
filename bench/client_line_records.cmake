drel_bench(client_line_records DEPS drel_display)
# A display that records nothing is built on the tests' recording display.
target_sources(bench_client_line_records PRIVATE ${PROJECT_SOURCE_DIR}/tests/client/recording_display.cpp)
