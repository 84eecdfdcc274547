#pragma once
// The script functions the server carries out itself (server_api.pkg), generated into the
// build tree by tolua++ like the script interface. They live here rather than in scriptapi
// because what they call (the database connection, the player slots, the accounts, the
// player actions' inventory operations) belongs to the server and what sits on it, above
// the script interface.
struct lua_State;

// Registers them in `L`'s global table; after drel_script_api_open, whose types they use.
int tolua_drel_server_api_open(lua_State* L);
