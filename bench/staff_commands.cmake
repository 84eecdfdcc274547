drel_bench(staff_commands DEPS drel_server)
