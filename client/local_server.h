#pragma once
// The local server the client starts for "localhost": the drelsv beside the client, run
// with "local" so that it ends once its last player has left. One server at a time works
// in the run folder, holding its lock (common/server_lock.h), so the client starts one
// only when none holds the folder: not while one answers, nor while one is still starting
// or stopping (it is started once that one has gone).
#include <sys/types.h>

// Starts it unless a server holds the run folder (a failed start is logged).
enum class LocalStart { STARTED, FOLDER_HELD, FAILED };
LocalStart start_local_server_if_free();
// The server started last, -1 when none runs that has not been collected.
pid_t local_server_pid();
// Collects its exit once it has ended (waiting for it with `wait`); true when none is left.
bool reap_local_server(bool wait);
// The client ends: every local server it started and that still runs is asked to stop and
// collected, waiting at most `patience_ms` in all. A server whose player never arrived
// would otherwise hold the port until its own wait ran out.
void stop_local_servers(int patience_ms);
