// Hooks of quests, non-player characters and merchants.
#include "common/log.h"
#include "common/utils.h"
#include "services/hook_call.h"
#include "services/script_hooks.h"

// Connects quests, non-player characters and merchants to their scripts. A quest's number in
// hexadecimal is part of the function name and is also the first argument, so one script function
// can serve several quests. Requirement, goal and permission read the script's answer and give
// false when the run fails; reward, init and the trade hooks give a status, where 0 means the
// function ran.
bool script_quest_requirement(int quest, int player_id, Monster* npc) {
  return hook_flag(HookName("quest_requirement_", quest, HookName::HEX).text, SILENT, quest, player_id, npc);
}

// Quest 26 runs quest_goal_01a.
bool script_quest_goal(int quest, int player_id, Monster* m) {
  return hook_flag(HookName("quest_goal_", quest, HookName::HEX).text, SILENT, quest, player_id, m);
}

int script_quest_reward(int quest, int player_id) {
  return hook_status(HookName("quest_reward_", quest, HookName::HEX).text, SILENT, quest, player_id);
}

int script_quest_init(int quest, int player_id) {
  return hook_status(HookName("quest_init_", quest, HookName::HEX).text, SILENT, quest, player_id);
}

int script_check_for_quest(Monster* npc, int n) {
  // Only letters and digits of the name can make a function name ("Unnamed" when none).
  const std::string func = "check_for_quest_" + sanitise_name(npc ? npc->name : std::string());
  // With a null npc the name ends in "Unnamed" and the script receives nil as its first argument.
  return hook_number(func.c_str(), REPORTED, 0, npc, n);
}

std::string script_npc_chat(Monster* npc, const std::string& func, const std::string& first_word,
                            const std::string& keyword, bool quiet) {
  // Calls call_hook directly because the outcome itself is needed below: only Failed writes a log
  // line, while any other outcome short of Ran gives "" without one.
  const ScriptRun run = call_hook(func.c_str(), 1, quiet, npc, first_word, keyword);
  if (run == ScriptRun::Ran) return script_result_string();
  if (run == ScriptRun::Failed) writelog2("script_npc_chat crash caused by func=" + func);
  return std::string();
}

int script_add_merchant_inventory(Monster* merchant) {
  return hook_status("add_merchant_inventory", REPORTED, merchant);
}

bool script_merch_permission(int player_id, Monster* merchant) {
  return hook_flag("merch_permission", SILENT, player_id, merchant);
}

int script_player_buy_sell_item(int player_id, Monster* merchant, Item& item, int quantity, bool sells) {
  return hook_status("player_buy_sell_item", SILENT, player_id, merchant, &item, quantity, sells);
}
