#pragma once
// The database helpers the scripts call (and the server's own code where it needs the same):
// each takes the SQL text as the script wrote it and passes it on unchanged, to the
// database's thread, in order. The statement is handed in and not waited for; a question
// waits for its answer (query_thread.h, ask_database_now). Without a connection, or when
// the query fails or is not answered in time, each does nothing and answers 0 or the empty
// text.
#include <string>

// Runs the query; whatever it gives is discarded.
void drel_mysql_query(const std::string& query);
// The number of rows the query gave; 0 for a statement that gives no rows.
int drel_mysql_num_rows(const std::string& query);
// The first column of the first row read as a decimal number (clamped to the int range);
// 0 without a row, for NULL and for a text that does not begin with a number.
int drel_mysql_query_return_int(const std::string& query);
// The first column of the first row; "" without a row and for NULL.
std::string drel_mysql_query_return_string(const std::string& query);
// The number the last insert on this connection gave to its row.
int drel_mysql_get_last_insert_id();
