drel_bench(effect_layers DEPS drel_display)
