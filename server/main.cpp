// drelsv: the game server. Usage: drelsv [local | CONFIG_FILE]
//   local        stop once the last connected player has left
//   CONFIG_FILE  the server settings to use instead of server.cfg
#include "server/server_main.h"

int main(int argc, char** argv) { return server_main(argc, argv); }
