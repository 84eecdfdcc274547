// Hooks of creatures, fights and spells, and the callers the host installs in the world's
// seams.
#include "common/data/instances.h"
#include "common/data/spells.h"
#include "common/log.h"
#include "services/hook_call.h"
#include "services/script_hooks.h"
#include "world/creatures/creature_scripts.h"

// Turns events of creatures, fights and spells into calls of named script functions. A wrapper
// hands ids or pointers to live objects to the helpers of hook_call.h, which push them in order,
// run the function and turn the outcome into a status, a flag, a number, a text or an Item. The
// world's code reaches some of them through two shared tables, creature_scripts and
// instance_hooks, which are filled by the install function and reset by the remove function.
int script_mob_dies(int dead_id, int killer_id) { return hook_status("mob_dies", REPORTED, dead_id, killer_id); }

int script_mob_hits(int monster_id, int defender_id) {
  return hook_status("mob_hits", REPORTED, monster_id, defender_id);
}

int script_mob_kills(int monster_id, int killed_id) {
  return hook_status("mob_kills", REPORTED, monster_id, killed_id);
}

int script_hit(int defender_id, int player_id) { return hook_status("hit", REPORTED, defender_id, player_id); }

int script_ied(int monster_id) { return hook_status("ied", REPORTED, monster_id); }

// The spell's name picks the function: "heal" runs spell_heal, and the script also gets the name
// and its id as the first two arguments.
bool script_spell(const std::string& spell_name, Sentient* caster, Sentient* target, bool free_cast, int x, int y,
                  const std::string& param) {
  const std::string func = "spell_" + spell_name;
  // The fallback is 1, so a failed run gives true; false comes only from a returned number 0.
  return hook_number(func.c_str(), REPORTED, 1, spell_name, spells.get_spell_id(spell_name), caster, target,
                     free_cast, x, y, param) != 0;
}

void script_monster_func(Monster* m, int n, const std::string& func, bool quiet) {
  // Failed also covers a program without a script state, so this line can be logged even when
  // quiet is set.
  if (call_hook(func.c_str(), 0, quiet, m, n) == ScriptRun::Failed) {
    writelog2("script_monster_func crash caused by func=[" + func + "]");
  }
}

void script_mob_loot(Monster* m, int killer_id, const std::string& owner_name) {
  hook_status("mob_loot", REPORTED, m, killer_id, owner_name);
}

Item script_get_soul_shard(Monster* m) { return hook_item("get_soul_shard", REPORTED, m); }

// Gives the run's status, not an amount: no result is requested from the script, so 0 means that
// the function ran.
int script_xp_bonus(Monster* m, int player_id, int xp, int amount) {
  return hook_status("xp_bonus", SILENT, m, player_id, xp, amount);
}

int script_pet_audit(Monster* pet) { return hook_status("pet_audit", REPORTED, pet); }

int script_set_pet_stats(Monster* pet) { return hook_status("set_pet_stats", REPORTED, pet); }

std::string script_get_pet_flags_string(Monster* pet) { return hook_text("get_pet_flags_string", SILENT, pet); }

std::string script_get_boss_name(Monster* m) { return hook_text("get_boss_name", REPORTED, m); }

// The names arrive as a table with keys from 1, in the order of the vector; "" comes back when the
// run fails.
std::string script_mob_select_spell(int monster_id, int target_id, const std::vector<std::string>& spell_names) {
  return hook_text("mob_select_spell", REPORTED, monster_id, target_id, spell_names);
}

// Unlike the status hooks, 1 here is the script's yes, and a failed run counts as no.
int script_monster_will_attack(Monster* m, Player* p) {
  return hook_flag("monster_will_attack", REPORTED, m, p) ? 1 : 0;
}

namespace {

// The creature code's call of a function a monster names (world/creatures/creature_scripts.h).
void monster_func_from_world(Monster* m, const std::string& func, int n) { script_monster_func(m, n, func, REPORTED); }

}  // namespace

void install_script_callers() {
  // Goes through the adapter above because the table passes the function name before the number,
  // and has no quiet flag.
  creature_scripts.monster_func = monster_func_from_world;
  creature_scripts.get_boss_name = script_get_boss_name;
  creature_scripts.mob_select_spell = script_mob_select_spell;
  creature_scripts.monster_will_attack = script_monster_will_attack;
  instance_hooks.visitor_minutes = script_get_instance_visitor_time;
}

// Both tables are replaced whole, so an entry set elsewhere is reset too.
void remove_script_callers() {
  creature_scripts = CreatureScriptCallers();
  instance_hooks = InstanceHooks();
}
