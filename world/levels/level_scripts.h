#pragma once
// The script functions the level life cycle calls by name: a level's own load hook, an
// instance's, and the function a temporary level names. They run in the server's script
// host, which sits above this library: the host installs its callers here when it starts
// (services/hooks_levels.cpp). Each entry's default answers as a failed script call does.
#include <string>

// What a script call that could not run answers.
constexpr int LEVEL_SCRIPT_FAILED = 1;

struct LevelScriptCallers {
  // "load_map_%03d" (level, full): 0 when the function ran, else the failure code.
  int (*load_map)(int level, bool full) = [](int, bool) { return LEVEL_SCRIPT_FAILED; };
  // "load_instance_%03d" of the template (instance, template): as above.
  int (*load_instance)(int instance, int template_level) = [](int, int) { return LEVEL_SCRIPT_FAILED; };
  // The named function (level, flag); its result and a missing function are ignored.
  void (*temp_map)(int level, bool flag, const std::string& func) = [](int, bool, const std::string&) {};
};

inline constinit LevelScriptCallers level_scripts;
