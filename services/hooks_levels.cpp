// Hooks of levels, squares and timed work.
#include <string>

#include "common/log.h"
#include "services/hook_call.h"
#include "services/script_hooks.h"
#include "world/levels/level_scripts.h"

namespace {

// A level's own hook, traced as the level loaders trace it: its name, then its status.
template <class... Args>
int traced_level_hook(const char* scope, const char* prefix, int number, const Args&... args) {
  TraceScope trace(scope);
  const HookName name(prefix, number, HookName::DEC);
  // Logged before the run, so the trace already names the function while the script is working.
  trace.log("%s", name.text);
  // A level without its own function gives 1 here, just as a crashed one does, but is not reported
  // as missing.
  const int rc = hook_status(name.text, SILENT, args...);
  trace.log("rc=%d", rc);
  return rc;
}

}  // namespace

// Level 7 runs load_map_007 with the arguments 7 and flag.
int script_load_map(int level, bool flag) {
  return traced_level_hook("script load map", "load_map_", level, level, flag);
}

int script_load_instance(int instance_level, int template_level) {
  // The name comes from the template, so its instances share one function: instance 212 of
  // template 45 runs load_instance_045 with 212 and 45.
  return traced_level_hook("script load instance", "load_instance_", template_level, instance_level, template_level);
}

void script_temp_map(const std::string& func, int level, bool flag) {
  hook_status(func.c_str(), SILENT, level, flag);
}

int script_every_minute() { return hook_status("every_minute", SILENT); }

int script_get_rand_cave_mobs(int n) { return hook_number("get_rand_cave_mobs", SILENT, 1, n); }

// Gives 1 when the run fails, which a caller cannot tell from a returned 1. It also serves as
// instance_hooks.visitor_minutes.
int script_get_instance_visitor_time(int level) {
  return hook_number("get_instance_visitor_time", SILENT, 1, level);
}

int script_chest_loot(int quality, int x, int y, int level) {
  return hook_status("chest_loot", REPORTED, quality, x, y, level);
}

// Takes the quality last, while chest_loot takes it first; all four are plain ints, so a swapped
// call would still compile.
int script_buried_treasure(int x, int y, int level, int quality) {
  return hook_status("buried_treasure", REPORTED, x, y, level, quality);
}

int script_call_named4(const std::string& func, int player_id, int x, int y, int level) {
  return hook_number(func.c_str(), REPORTED, 0, player_id, x, y, level);
}

int script_call_named_int(const std::string& func) { return hook_number(func.c_str(), REPORTED, 0); }

void script_call_named(const std::string& func) {
  // An empty name means no call at all, so no lookup of a nameless function is tried.
  if (!func.empty()) hook_status(func.c_str(), SILENT);
}

void install_level_script_callers() {
  level_scripts.load_map = script_load_map;
  level_scripts.load_instance = script_load_instance;
  // The table passes the function name last and script_temp_map takes it first, so the lambda
  // reorders the arguments.
  level_scripts.temp_map = [](int level, bool flag, const std::string& func) { script_temp_map(func, level, flag); };
}

void remove_level_script_callers() { level_scripts = LevelScriptCallers(); }
