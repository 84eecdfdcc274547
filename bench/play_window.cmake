drel_bench(play_window DEPS drel_display)
