drel_bench(display DEPS drel_display)
