#pragma once
// The server's script interface: one open operation registers every bound class, global
// function, global variable and constant in a script state's global table.
struct lua_State;

// Opens the interface on `L` (after the standard libraries); returns 1.
int drel_script_api_open(lua_State* L);
