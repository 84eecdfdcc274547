drel_bench(level_upkeep DEPS drel_world)
