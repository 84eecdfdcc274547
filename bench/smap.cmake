drel_bench(smap DEPS drel_world)
