#pragma once
// The server's one script state and the common way every script hook runs on it. The
// server's script host (server/script_host.h) makes the state and loads the scripts; the
// hooks (script_hooks.h) run on it; the host closes it at shutdown.
#include <string>

#include "common/items/item.h"

struct lua_State;

extern lua_State* lua_state;

// A hook call (with everything it calls in turn) is stopped after this many Lua instructions
// and reported like any script error, so that an endless loop in one script cannot freeze
// the server and every player with it. Generous: a script walking every square of a full
// level does a few million.
constexpr int SCRIPT_INSTRUCTION_LIMIT = 10'000'000;

// Remembers `name` as the current hook name (quoted by crash reports) and pushes the global
// of that name (nil when the scripts define none).
void push_script_function(lua_State* L, const char* name);
inline void push_script_function(lua_State* L, const std::string& name) { push_script_function(L, name.c_str()); }
// The name most recently pushed; a nested hook overwrites it.
const std::string& current_hook_name();

// Calls the function pushed before the nargs arguments on lua_state: 0 when it ran (its
// nresults results are then on the stack), 1 when it failed (nothing is left). A failure is
// logged "lua script crashed [error][func=name]", except when quiet is set and the function
// is not defined.
int run_script(int nargs, int nresults, bool quiet);

// What one run came to, for the callers that log more on a reported failure.
enum class ScriptRun { Ran, Failed, MissingQuietly };
ScriptRun run_script_checked(int nargs, int nresults, bool quiet);

// Read and pop the one result of a hook that ran with nresults 1.
int script_result_int();                 // 0 for what is no number or numeric text
std::string script_result_string();      // numbers in their Lua text form; "" for the rest
Item script_result_item();               // the Item of the code script_result_int reads

// lua_pcall under the instruction limit (the limit counts from the outermost call, nested
// calls included); what lua_pcall gives.
int script_pcall(lua_State* L, int nargs, int nresults);

// Whether this server shows script errors to its players (server_id "A" or "X"), and the
// text they see: the report with every line break made a blank.
bool script_errors_shown_to_players();
std::string script_crash_text_for_players(const std::string& report);
