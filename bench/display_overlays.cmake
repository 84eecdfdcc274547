drel_bench(display_overlays DEPS drel_display)
