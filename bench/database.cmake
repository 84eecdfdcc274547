# Against a MariaDB server of its own, started as the database tests start theirs.
drel_bench(database DEPS drel_server)
target_sources(bench_database PRIVATE ${PROJECT_SOURCE_DIR}/tests/database/test_mariadb.cpp)
# The item definitions are the bundled world's.
target_compile_definitions(bench_database PRIVATE DREL_SCHEMA="${PROJECT_SOURCE_DIR}/db/schema.sql"
                                             DREL_RUN_DIR="${DREL_RUN_DIR}")
add_dependencies(bench_database game_run)
