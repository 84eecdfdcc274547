// Running a script function: the protected call under its instruction limit, the current
// hook name and the crash report.
#include <lua.hpp>

#include <cstring>
#include <string>

#include "common/config.h"
#include "common/log.h"
#include "common/script/script_calls.h"
#include "services/messages.h"
#include "services/script_state.h"

lua_State* lua_state = nullptr;

namespace {

std::string hook_name;
// Protected calls now running on the state: a hook that calls the server, which runs another
// hook, nests. The limit counts from the outermost call.
int call_depth = 0;

// The count hook. Once the limit is reached it fires on every further instruction of the
// thread, so a script that catches the error with pcall cannot go on: the error reaches the
// host's own call whatever the script does.
void stop_runaway(lua_State* L, lua_Debug*) {
  lua_sethook(L, stop_runaway, LUA_MASKCOUNT, 1);
  luaL_where(L, 0);  // the running function's line: inside a hook, level 0 is the script
  lua_pushfstring(L, "script stopped after %d instructions", SCRIPT_INSTRUCTION_LIMIT);
  lua_concat(L, 2);
  lua_error(L);
}

// The report goes to every player in the game, in colour 19, on every level.
void send_script_error_to_players(const std::string& text) { server_msg(text, 19, -1); }

void report_crash(const std::string& error) {
  const std::string report = "lua script crashed [" + error + "][func=" + hook_name + "]";
  writelog2(report);
  if (script_errors_shown_to_players()) send_script_error_to_players(script_crash_text_for_players(report));
}

}  // namespace

void push_script_function(lua_State* L, const char* name) {
  hook_name = name;  // reuses the string's buffer: no allocation on the frequent paths
  lua_getglobal(L, name);
}

const std::string& current_hook_name() { return hook_name; }

int script_pcall(lua_State* L, int nargs, int nresults) {
  const bool outermost = call_depth == 0;
  if (outermost) lua_sethook(L, stop_runaway, LUA_MASKCOUNT, SCRIPT_INSTRUCTION_LIMIT);
  ++call_depth;
  const int status = lua_pcall(L, nargs, nresults, 0);
  --call_depth;
  if (outermost) lua_sethook(L, nullptr, 0, 0);
  return status;
}

ScriptRun run_script_checked(int nargs, int nresults, bool quiet) {
  TraceScope trace("run_script");
  lua_State* L = lua_state;
  if (!L) return ScriptRun::Failed;
  const char* error;        // the error text
  bool error_on_stack;      // whether it is the value on top of the stack
  if (script_is_undefined(L, -(nargs + 1))) {
    // A function the scripts do not define, on the frequent paths: what the protected call
    // would report, without the cost of raising the error.
    lua_pop(L, nargs + 1);
    error = SCRIPT_CALL_OF_NIL;
    error_on_stack = false;
  } else if (script_pcall(L, nargs, nresults) == 0) {
    return ScriptRun::Ran;
  } else {
    // An error value that is no text is reported as the empty text.
    error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    error_on_stack = true;
  }
  const bool silent = quiet && std::strcmp(error, SCRIPT_CALL_OF_NIL) == 0;
  const std::string report = silent ? std::string() : error;
  if (error_on_stack) lua_pop(L, 1);
  if (silent) return ScriptRun::MissingQuietly;
  report_crash(report);
  return ScriptRun::Failed;
}

int run_script(int nargs, int nresults, bool quiet) {
  return run_script_checked(nargs, nresults, quiet) == ScriptRun::Ran ? 0 : 1;
}

bool script_errors_shown_to_players() {
  const std::string* id = server_config.find("server_id");
  return id && (*id == "A" || *id == "X");
}

std::string script_crash_text_for_players(const std::string& report) {
  std::string text = report;
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}
