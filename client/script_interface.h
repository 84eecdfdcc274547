#pragma once
// The client script interface: one open operation registers the client's bound classes,
// global functions, global variables and constants in a script state's global table.
struct lua_State;

// Opens the interface on `L` (after the standard libraries); returns 1.
int open_client_script_interface(lua_State* L);
