drel_bench(item_details DEPS drel_display)
