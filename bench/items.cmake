drel_bench(items DEPS drel_common)
