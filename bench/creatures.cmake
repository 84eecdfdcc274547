drel_bench(creatures DEPS drel_world)
