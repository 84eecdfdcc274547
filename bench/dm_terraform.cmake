drel_bench(dm_terraform DEPS drel_server)
