drel_bench(script_hooks DEPS drel_server)
