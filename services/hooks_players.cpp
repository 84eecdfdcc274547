// Hooks of players: commands, log-in, achievements, levels, titles, chat and squares.
#include "services/hook_call.h"
#include "services/script_hooks.h"

// Passes player events to script functions with fixed names, identifying the player by id. Status
// hooks give 0 when the function ran and 1 otherwise, and ignore what the script returns; the flag
// and text hooks hand back the script's own answer, with false or "" for a failed run.
void script_test_lua(int player_id, const std::string& text) { hook_status("test_lua", REPORTED, player_id, text); }

void script_player_script(int player_id, const std::string& text) {
  hook_status("player_script", REPORTED, player_id, text);
}

int script_ready_arms(int player_id) { return hook_status("ready_arms", REPORTED, player_id); }

int script_new_player(int player_id) { return hook_status("new_player", REPORTED, player_id); }

int script_load_player(int player_id) { return hook_status("load_player", REPORTED, player_id); }

int script_post_login(int player_id) { return hook_status("post_login", REPORTED, player_id); }

int script_send_achievements(int player_id) { return hook_status("send_achievements", REPORTED, player_id); }

// The result tells only whether the check ran; whether the player has the achievement is asked
// with script_has_achievement.
int script_check_achievement(int player_id, const std::string& name) {
  return hook_status("check_achievement", REPORTED, player_id, name);
}

bool script_has_achievement(int player_id, const std::string& name) {
  return hook_flag("has_achievement", REPORTED, player_id, name);
}

int script_size_up(int player_id, int other_id) { return hook_status("size_up", REPORTED, player_id, other_id); }

int script_level_up(int player_id) { return hook_status("level_up", SILENT, player_id); }

int script_level_up_at_shrine(int player_id, int feature_value) {
  return hook_status("level_up_at_shrine", REPORTED, player_id, feature_value);
}

std::string script_make_title(int player_id) { return hook_text("make_title", REPORTED, player_id); }

// The level is pushed as a Lua number without rounding, so a level of 12.5 reaches the script as
// 12.5.
std::string script_get_skill_title(int skill, float level, int cls) {
  return hook_text("get_skill_title", REPORTED, skill, level, cls);
}

int script_local_chat(int player_id, const std::string& text) {
  return hook_status("local_chat", REPORTED, player_id, text);
}

// 0 means that the script handled the bump, 1 that it failed or does not exist.
int script_player_bumps_into_player(int player_id, int other_id) {
  return hook_status("player_bumps_into_player", SILENT, player_id, other_id);
}

// False covers a returned 0, a failed run and an absent function alike.
bool script_right_click(int player_id, int x, int y, int level) {
  return hook_flag("right_click", SILENT, player_id, x, y, level);
}

int script_altar(int player_id, int x, int y) { return hook_status("altar", SILENT, player_id, x, y); }
