drel_bench(client_scripts DEPS drel_client_scriptapi)
# The MP3 benches decode the tests' tone.
target_compile_definitions(bench_client_scripts PRIVATE DREL_AUDIO_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data/audio")
