drel_bench(target_search DEPS drel_world)
