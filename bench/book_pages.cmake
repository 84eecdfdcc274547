drel_bench(book_pages DEPS drel_display)
