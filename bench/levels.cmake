drel_bench(levels DEPS drel_world)
