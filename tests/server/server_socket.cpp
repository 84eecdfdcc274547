// The program's network object, which the server's start-up builds; the script functions
// that send lines reach it. To go when the server library defines its own.
#include "common/net/socket.h"

Socket net(1);
