#pragma once
// The client script interface: one open operation registers the client's bound classes,
// global functions, global variables and constants in a script state's global table. It
// sits above the client core, whose script host opens it through the hook the program
// installs (client_script_interface, client/client_scripts.h).
struct lua_State;

// Opens the interface on `L` (after the standard libraries); returns 1.
int open_client_script_interface(lua_State* L);
