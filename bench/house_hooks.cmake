drel_bench(house_hooks DEPS drel_server)
