drel_bench(tables DEPS drel_common)
