#pragma once
// The server's script host: start-up creates the script state (services/script_state.h)
// and calls init_scripts, which opens the script interface and loads the scripts; shutdown
// calls close_scripts. The hooks that run on the state are in services/script_hooks.h.
#include "services/script_state.h"

// Prepares lua_state (made here when start-up has not made it) and loads the scripts;
// start-up goes on whatever the outcome.
void init_scripts();
// Closes lua_state and takes the host's callers out of the world's seams.
void close_scripts();

// Loads every ".lua" file of "scripts" and of the folder the server key `scripts2` names;
// the number of files that failed.
int load_scripts();
