drel_bench(net DEPS drel_common)
