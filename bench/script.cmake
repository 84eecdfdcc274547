drel_bench(script DEPS drel_common)
