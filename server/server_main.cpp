#include "server/server_main.h"

#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "server/main_loop.h"
#include "server/shutdown.h"
#include "server/startup.h"
#include "server/world_save.h"

int server_main(int argc, char** argv) {
  program_kind = PROGRAM_SERVER;
  int rc = start_up_settings(argc, argv);
  if (rc != 0) return rc;
  // What a killed server left half saved is finished before anything saved is read.
  if (!start_saving()) return 1;
  trace_path = "trace/drelsv.txt";
  TraceScope ts("serverMain::main");
  rc = start_up_world();
  if (rc != 0) {
    release_failed_start();
    return rc;
  }
  run_main_loop();
  // Nobody new comes in while the server saves and stops: a client's local server that
  // is ending is not taken for one that answers.
  const int port = net.listening_port();
  net.stop_listening();
  writelog("port %d closed: no new connection while the server stops", port);
  return shut_down_server();
}
