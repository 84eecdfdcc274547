drel_bench(parties_ships DEPS drel_server)
