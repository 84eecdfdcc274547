#pragma once
// The server's one script state. Start-up creates it and calls init_scripts, which loads
// the scripts; every hook runs on it; shutdown closes it.
struct lua_State;

extern lua_State* lua_state;

// Prepares lua_state and loads the scripts; start-up goes on whatever the outcome.
void init_scripts();
