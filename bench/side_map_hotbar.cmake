drel_bench(side_map_hotbar DEPS drel_display)
