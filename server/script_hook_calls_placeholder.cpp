// PLACEHOLDER until the script hooks exist (see script_hook_calls.h).
#include "server/script_hook_calls.h"

int script_every_minute() { return 1; }
