drel_bench(server DEPS drel_server)
