drel_bench(quests DEPS drel_social)
