drel_bench(script_open DEPS drel_server)
