drel_bench(clans DEPS drel_social)
