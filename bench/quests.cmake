drel_bench(quests DEPS drel_server)
