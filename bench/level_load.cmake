drel_bench(level_load DEPS drel_world)
