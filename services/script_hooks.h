#pragma once
// The script hooks: the server's calls of script functions by name at fixed points of its
// own code. Each pushes its arguments in the order given, runs the function, and gives its
// caller the value written beside it. "status" is 0 when the function ran and 1 when it
// failed; a failed hook never stops the server (script_state.h logs the crash).
//
// Four hooks are called from the creature code, below this library, through the seam of
// world/creatures/creature_scripts.h: "equip_monster_weapons" and the other functions a
// monster names (script_monster_func), "get_boss_name", "mob_select_spell" and
// "monster_will_attack"; the layers above call them here. init_scripts installs the host's
// callers in the seam.
#include <string>
#include <vector>

#include "common/items/item.h"

class Monster;
class Player;
class Sentient;

// --- levels, squares and timed work (hooks_levels.cpp) ---
// load_map_%03d (level, flag); silent. status.
int script_load_map(int level, bool flag);
// load_instance_%03d of the template (instance level, template level); silent. status.
int script_load_instance(int instance_level, int template_level);
// The temporary level's own function (level, flag); silent.
void script_temp_map(const std::string& func, int level, bool flag);
// every_minute (); silent. status.
int script_every_minute();
// get_rand_cave_mobs (n); silent. The number; 1 when the run failed.
int script_get_rand_cave_mobs(int n);
// get_instance_visitor_time (level); silent. Minutes; 1 when the run failed.
int script_get_instance_visitor_time(int level);
// chest_loot (quality, x, y, level). status.
int script_chest_loot(int quality, int x, int y, int level);
// buried_treasure (x, y, level, quality). status.
int script_buried_treasure(int x, int y, int level, int quality);
// The square's feature text names the function (player id, x, y, level). The number; 0
// when the run failed.
int script_call_named4(const std::string& func, int player_id, int x, int y, int level);
// The named function (); the number; 0 when the run failed.
int script_call_named_int(const std::string& func);
// The named function (); silent; an empty name calls nothing.
void script_call_named(const std::string& func);

// --- items and squares players use (hooks_items.cpp) ---
// do_chest_trap (player id, x, y, the chest's magic-property kind). The number; 0 on failure.
int script_do_chest_trap(int player_id, int x, int y, int kind);
// use_%03x of the item's base code, or of its parent's with use_parent (player id, target
// id, number, item, the item's own base code, x, y, level); silent. 1 ran, 0 failed.
int script_use_item(int player_id, int target_id, int number, Item& item, int x, int y, int level,
                    bool use_parent);
// look_%03x / activate_%03x of the base code (player id, item, base code, x, y, level);
// silent. 1 ran, 0 failed.
int script_look_item(int player_id, Item& item, int x, int y, int level);
int script_activate_item(int player_id, Item& item, int x, int y, int level);
// look_tile_%03d / activate_tile_%03d (player id, tile, x, y, level); silent. 1 ran, 0 failed.
int script_look_tile(int player_id, int tile, int x, int y, int level);
int script_activate_tile(int player_id, int tile, int x, int y, int level);
// dig (player id, x, y, level, item); silent. 1 ran, 0 failed.
int script_dig(int player_id, int x, int y, int level, Item& item);
// eat_food (player id, item, base code). A number other than 0; false on failure.
bool script_eat_food(int player_id, Item& item);
// get_random_item (). The Item of the code returned; code 0 on failure.
Item script_get_random_item();
// search (player id, x, y, level, flag). A number other than 0; false on failure.
bool script_search(int player_id, int x, int y, int level, bool flag);

// --- creatures, fights and spells (hooks_creatures.cpp) ---
// mob_dies (dead id, killer id or -1), mob_hits (monster id, defender id), mob_kills
// (monster id, killed id), hit (defender id, attacking player id), ied (monster id). status.
int script_mob_dies(int dead_id, int killer_id);
int script_mob_hits(int monster_id, int defender_id);
int script_mob_kills(int monster_id, int killed_id);
int script_hit(int defender_id, int player_id);
int script_ied(int monster_id);
// "spell_" + spell name (spell name, spell number, caster, target, free, x, y, parameter).
// True (the spell did not take place) when the run failed or the number is not 0.
bool script_spell(const std::string& spell_name, Sentient* caster, Sentient* target, bool free_cast, int x, int y,
                  const std::string& param);
// The named function (monster, number), quiet as the caller says; a reported failure also
// logs "script_monster_func crash caused by func=[name]".
void script_monster_func(Monster* m, int n, const std::string& func, bool quiet);
// mob_loot (monster, killer id, owner name).
void script_mob_loot(Monster* m, int killer_id, const std::string& owner_name);
// get_boss_name (monster): the boss's new name; "" on failure.
std::string script_get_boss_name(Monster* m);
// mob_select_spell (monster id, target id, spell names): the chosen name; "" on failure.
std::string script_mob_select_spell(int monster_id, int target_id, const std::vector<std::string>& spell_names);
// monster_will_attack (monster, player): 1 when it attacks that player; 0 when not or on
// failure.
int script_monster_will_attack(Monster* m, Player* p);
// get_soul_shard (monster). The Item of the code returned; code 0 on failure.
Item script_get_soul_shard(Monster* m);
// xp_bonus (monster, player id or -1 for the closing call, xp, amount); silent. status.
int script_xp_bonus(Monster* m, int player_id, int xp, int amount);
// pet_audit (pet), set_pet_stats (pet). status.
int script_pet_audit(Monster* pet);
int script_set_pet_stats(Monster* pet);
// get_pet_flags_string (pet); silent. The text; "" on failure.
std::string script_get_pet_flags_string(Monster* pet);

// --- players (hooks_players.cpp) ---
// test_lua (player id, text), player_script (player id, command line).
void script_test_lua(int player_id, const std::string& text);
void script_player_script(int player_id, const std::string& text);
// ready_arms, new_player, load_player, post_login, send_achievements (player id). status.
int script_ready_arms(int player_id);
int script_new_player(int player_id);
int script_load_player(int player_id);
int script_post_login(int player_id);
int script_send_achievements(int player_id);
// check_achievement (player id, name). status.
int script_check_achievement(int player_id, const std::string& name);
// has_achievement (player id, name). A number other than 0; false on failure.
bool script_has_achievement(int player_id, const std::string& name);
// size_up (player id, the looked-at player's id). status.
int script_size_up(int player_id, int other_id);
// level_up (player id); silent. status.
int script_level_up(int player_id);
// level_up_at_shrine (player id, the feature value of his square). status.
int script_level_up_at_shrine(int player_id, int feature_value);
// make_title (player id). The text; "" on failure.
std::string script_make_title(int player_id);
// get_skill_title (skill, level, class). The text; "" on failure.
std::string script_get_skill_title(int skill, float level, int cls);
// local_chat (player id, text). status.
int script_local_chat(int player_id, const std::string& text);
// player_bumps_into_player (player id, other id); silent. status.
int script_player_bumps_into_player(int player_id, int other_id);
// right_click (player id, x, y, level); silent. A number other than 0; false on failure.
bool script_right_click(int player_id, int x, int y, int level);
// altar (player id, x and y of the altar square); silent. status.
int script_altar(int player_id, int x, int y);

// --- quests, NPCs and merchants (hooks_npcs.cpp) ---
// quest_requirement_%03x (quest, player id, NPC) and quest_goal_%03x (quest, player id,
// monster); silent. A number other than 0; false on failure.
bool script_quest_requirement(int quest, int player_id, Monster* npc);
bool script_quest_goal(int quest, int player_id, Monster* m);
// quest_reward_%03x, quest_init_%03x (quest, player id); silent. status.
int script_quest_reward(int quest, int player_id);
int script_quest_init(int quest, int player_id);
// "check_for_quest_" + the NPC's name in letters and digits (NPC, number). The number; 0
// on failure.
int script_check_for_quest(Monster* npc, int n);
// The NPC's chat function (NPC, first word of the keyword in lower case, the keyword),
// quiet as the caller says; a reported failure also logs "script_npc_chat crash caused by
// func=" + name. The text; "" on failure.
std::string script_npc_chat(Monster* npc, const std::string& func, const std::string& first_word,
                            const std::string& keyword, bool quiet);
// add_merchant_inventory (merchant). status.
int script_add_merchant_inventory(Monster* merchant);
// merch_permission (player id, merchant); silent. A number other than 0; false on failure.
bool script_merch_permission(int player_id, Monster* merchant);
// player_buy_sell_item (player id, merchant, item, quantity, sells); silent. status.
int script_player_buy_sell_item(int player_id, Monster* merchant, Item& item, int quantity, bool sells);

// --- the world's seams ---
// Installs the host's callers in the world's seams (creature scripts, instance visit time),
// and takes them out again.
void install_script_callers();
void remove_script_callers();
// The same for the level life cycle's hooks (world/levels/level_scripts.h).
void install_level_script_callers();
void remove_level_script_callers();
