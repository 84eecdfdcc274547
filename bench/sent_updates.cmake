drel_bench(sent_updates DEPS drel_server)
