drel_bench(random_levels DEPS drel_world)
