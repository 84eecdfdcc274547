#pragma once
// The client's own scripts ("clientscripts/") in the one script state lua_state.
#include <string>

struct lua_State;

// The client script interface (the bound classes, functions and constants of
// scriptapi/client/, above the client core): the program installs its open function here
// before the scripts start.
struct ClientScriptInterface {
  // Registers the interface in the state; by default nothing, and the scripts have only
  // the standard libraries and the dialect.
  int (*open)(lua_State* L) = [](lua_State*) { return 0; };
};

inline constinit ClientScriptInterface client_script_interface;

// Opens the libraries and the client script interface and runs the scripts; the number
// of script files that failed.
int setup_client_scripts();
// Runs every file of "clientscripts/" whose name holds ".lua" again, in name order; the
// number that failed (each reported on the standard error stream).
int load_client_scripts();
// Alt+F5 in the play window: the scripts again, and "Scripts reloaded." or
// "%d scripts failed to load!".
void reload_client_scripts();

// The script hooks: auxbox every 100 ms, auxbox_keypressed for every key read. A hook the
// scripts do not define is silent; any other failure is logged and play goes on.
void call_auxbox();
void call_auxbox_keypressed(int key, int character, int scancode);

// Remembers `name` (quoted by crash reports) and pushes the global of that name.
void push_script_function(lua_State* L, const char* name);
// Calls the pushed function with nargs arguments; true when the call failed. A failure is
// logged "lua script crashed [error][func=name]", except the call of an undefined
// function when quiet is set.
bool run_script(int nargs, int nresults, bool quiet);
