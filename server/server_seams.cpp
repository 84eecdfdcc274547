/*
 * Points four members of the shared server_calls at the server core's functions; a second run
 * stores the same ones again.
 */
#include "server/server_seams.h"

#include "server/dispatcher.h"
#include "server/script_host.h"
#include "server/sessions/bans.h"
#include "server/sessions/leaving.h"
#include "services/server_calls.h"

void install_server_calls() {
  server_calls.remove_player = remove_player;
  server_calls.process_packet = process_packet;
  server_calls.ban_player = ban_player;
  server_calls.load_scripts = load_scripts;
}
