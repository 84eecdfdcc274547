#include "services/server_state.h"

#include "common/net/socket.h"

int quit_flag = 0;
bool exit_when_empty = false;
bool shutdown_when_empty = false;
int shutdown_countdown = -1;
bool restart_pending = false;
bool pktdump_on = false;
int following_dm = -1;
int64_t start_clock = 0;

ItemList trade_baskets[MAX_PLAYERS];

// The server's one network object: the listening socket and the five connection slots.
Socket net(1);
