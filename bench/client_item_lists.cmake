drel_bench(client_item_lists DEPS drel_client)
