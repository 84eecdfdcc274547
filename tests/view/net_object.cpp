// The program's network object, which each program's start-up builds; the view sends
// through it.
#include "common/net/socket.h"

Socket net(1);
