drel_bench(view DEPS drel_server)
