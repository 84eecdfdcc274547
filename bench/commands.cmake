drel_bench(commands DEPS drel_server)
