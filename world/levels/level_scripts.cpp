/*
 * Passes the level life cycle's script calls to the functions installed in level_scripts; where an
 * entry is null, the two load calls answer 1 and the temporary level's call does nothing.
 */
#include "world/levels/level_scripts.h"

LevelScriptCallers level_scripts;

namespace {

constexpr int SCRIPT_CALL_FAILED = 1;

}  // namespace

int level_script_load_map(int level, bool full) {
  return level_scripts.load_map ? level_scripts.load_map(level, full) : SCRIPT_CALL_FAILED;
}

int level_script_load_instance(int instance, int template_level) {
  return level_scripts.load_instance ? level_scripts.load_instance(instance, template_level) : SCRIPT_CALL_FAILED;
}

void level_script_temp_map(int level, bool flag, const std::string& func) {
  if (level_scripts.temp_map) level_scripts.temp_map(level, flag, func);
}
