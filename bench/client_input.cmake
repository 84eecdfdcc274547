drel_bench(client_input DEPS drel_display)
# The recording display of the client's tests stands in for the screen.
target_sources(bench_client_input PRIVATE ${PROJECT_SOURCE_DIR}/tests/client/recording_display.cpp)
