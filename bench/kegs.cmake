drel_bench(kegs DEPS drel_social)
