drel_bench(monsters DEPS drel_world)
