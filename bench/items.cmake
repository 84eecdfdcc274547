drel_bench(items DEPS drel_common)
# The tests' small definition set, read where it lies; the bench writes nothing there.
target_compile_definitions(bench_items PRIVATE DREL_BENCH_ITEMS_DATA="${PROJECT_SOURCE_DIR}/tests/data/items2")
