#pragma once
// The script functions the level life cycle calls by name: a level's own load hook, an
// instance's, and the function a temporary level names. They run in the server's script
// host, which sits above this library: the host installs its callers here when it starts.
// While a caller is missing, the call answers as a failed script call does.
#include <functional>
#include <string>

struct LevelScriptCallers {
  // "load_map_%03d" (level, full): 0 when the function ran, else the failure code.
  std::function<int(int level, bool full)> load_map;
  // "load_instance_%03d" of the template (instance, template): as above.
  std::function<int(int instance, int template_level)> load_instance;
  // The named function (level, flag); its result and a missing function are ignored.
  std::function<void(int level, bool flag, const std::string& func)> temp_map;
};

extern LevelScriptCallers level_scripts;

int level_script_load_map(int level, bool full);                    // 1 when no caller
int level_script_load_instance(int instance, int template_level);   // 1 when no caller
void level_script_temp_map(int level, bool flag, const std::string& func);
