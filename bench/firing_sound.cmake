drel_bench(firing_sound DEPS drel_client)
