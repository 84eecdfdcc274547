/*
 * Maps each word a dungeon master can type to the handler that carries it out. The handlers are
 * declared in the included headers and joined to their words in one constant table, private to
 * this file. Other code reaches the table either as a range of rows or by looking up a single
 * word. The dispatcher takes the second way: it logs the word, asks for its row and, if there is
 * one, hands row and context to run_row. Looking up a word runs nothing and does not test the
 * sender's mode; that need travels with the row.
 */
#include "social/dm_command_words.h"

#include <iterator>

#include "social/dm_balance_commands.h"
#include "social/dm_creature_commands.h"
#include "social/dm_house_commands.h"
#include "social/dm_level_commands.h"
#include "social/dm_map_edit_commands.h"
#include "social/dm_movement_commands.h"
#include "social/dm_own_character_commands.h"
#include "social/dm_player_admin_commands.h"
#include "social/dm_server_commands.h"

namespace {

// In the order they are tested, one command a line with its synonyms; every row needs
// dungeon-master mode.
constexpr unsigned DM = need::dungeon_master;

// A new command needs a row here and its handler declared in one of the headers above. Synonyms
// are separate rows that repeat the handler, so a changed need or flag has to be made in each:
// reloading the configuration stands under "crcs", "reloadconfig" and "rc". A word entered twice
// would answer with its earlier row, so check short forms before adding one: "d", "df", "di",
// "dm", "dp", "dq" and "dps" are all taken. FREE_TEXT stands on rows whose argument is wording,
// such as a message, a name or a sign; the nullptr before it only fills the field between.
constexpr CommandRow DM_WORDS[] = {
    {"sms", cmd_broadcast_server_message, DM, nullptr, FREE_TEXT},
    {"svmsg", cmd_broadcast_server_message, DM, nullptr, FREE_TEXT},
    {"smsg", cmd_broadcast_server_message, DM, nullptr, FREE_TEXT},
    {"srvmsg", cmd_broadcast_server_message, DM, nullptr, FREE_TEXT},
    {"dm", cmd_broadcast_staff_message, DM, nullptr, FREE_TEXT},
    {"kill", cmd_kill_target, DM}, {"k", cmd_kill_target, DM},
    {"die", cmd_die_instantly, DM},
    {"pardon", cmd_pardon_criminal, DM},
    {"follow", cmd_follow_player, DM},
    {"event", cmd_show_test_event, DM}, {"e", cmd_show_test_event, DM},
    {"poss", cmd_possess_creature, DM}, {"possess", cmd_possess_creature, DM},
    {"r", cmd_release_creature, DM}, {"release", cmd_release_creature, DM},
    {"setname", cmd_rename_possessed, DM, nullptr, FREE_TEXT}, {"sn", cmd_rename_possessed, DM, nullptr, FREE_TEXT},
    {"setowner", cmd_set_possessed_owner, DM}, {"so", cmd_set_possessed_owner, DM},
    {"setalign", cmd_set_possessed_alignment, DM}, {"sa", cmd_set_possessed_alignment, DM},
    {"setcode", cmd_set_possessed_body, DM}, {"sc", cmd_set_possessed_body, DM},
    {"setdonations", cmd_make_donations_merchant, DM},
    {"setacmerch", cmd_make_arena_coin_merchant, DM},
    {"setpet", cmd_make_possessed_a_pet, DM},
    {"raisepet", cmd_raise_players_pet, DM}, {"respet", cmd_raise_players_pet, DM},
    {"makeitem", cmd_make_item, DM}, {"mi", cmd_make_item, DM},
    {"region", cmd_show_region, DM},
    {"genocide", cmd_kill_all_players, DM},
    {"rez", cmd_resurrect_player, DM},
    {"resparty", cmd_resurrect_party, DM}, {"partyres", cmd_resurrect_party, DM},
    {"setplyrattrib", cmd_set_player_attribute, DM}, {"spa", cmd_set_player_attribute, DM},
    {"setplyrskill", cmd_set_player_skill, DM}, {"sps", cmd_set_player_skill, DM},
    {"invis", cmd_switch_invisibility, DM}, {"i", cmd_switch_invisibility, DM},
    {"settime", cmd_set_game_time, DM},
    {"setphase", cmd_set_moon_phase, DM},
    {"terraform", cmd_fill_tiles, DM}, {"tf", cmd_fill_tiles, DM},
    {"sethouse", cmd_mark_house, DM}, {"sh", cmd_mark_house, DM},
    {"evict", cmd_evict_house, DM},
    {"deletekeg", cmd_delete_keg, DM},
    {"crcs", cmd_reload_configuration, DM}, {"reloadconfig", cmd_reload_configuration, DM},
    {"rc", cmd_reload_configuration, DM},
    {"reloaditems", cmd_reload_items, DM}, {"ri", cmd_reload_items, DM},
    {"reloadscripts", cmd_reload_scripts, DM}, {"rs", cmd_reload_scripts, DM},
    {"reloadconv", cmd_reload_conversations, DM}, {"rconv", cmd_reload_conversations, DM},
    {"reloadspells", cmd_reload_spells, DM}, {"rspells", cmd_reload_spells, DM},
    {"lua", cmd_run_lua, DM},
    {"reloadclans", cmd_reload_clans, DM},
    {"reloadgms", cmd_reload_staff_lists, DM},
    {"unloadmap", cmd_unload_level, DM},
    {"reloadmap", cmd_reload_own_level, DM}, {"rm", cmd_reload_own_level, DM},
    {"loadmap", cmd_load_level, DM},
    {"lockmap", cmd_lock_level, DM},
    {"unlockmap", cmd_unlock_level, DM},
    {"unloadallmaps", cmd_unload_all_levels, DM},
    {"loadedmaps", cmd_list_loaded_levels, DM}, {"lm", cmd_list_loaded_levels, DM},
    {"shutdown", cmd_shut_down_server, DM}, {"restart", cmd_shut_down_server, DM}, {"reboot", cmd_shut_down_server, DM},
    {"send", cmd_send_to_square, DM},
    {"tele", cmd_teleport_self, DM},
    {"tp", cmd_teleport_to_player, DM},
    {"drop", cmd_drop_item, DM}, {"d", cmd_drop_item, DM}, {"dfurn", cmd_drop_item, DM},
    {"di", cmd_empty_own_inventory, DM}, {"delinv", cmd_empty_own_inventory, DM},
    {"pvpbar", cmd_bar_from_pvp, DM},
    {"addfeat", cmd_add_feature, DM}, {"af", cmd_add_feature, DM},
    {"featval", cmd_set_feature_value, DM}, {"fv", cmd_set_feature_value, DM},
    {"feattext", cmd_set_feature_text, DM, nullptr, FREE_TEXT}, {"ft", cmd_set_feature_text, DM, nullptr, FREE_TEXT},
    {"delfeat", cmd_delete_feature, DM}, {"df", cmd_delete_feature, DM},
    {"feat", cmd_show_feature, DM}, {"f", cmd_show_feature, DM},
    {"st", cmd_set_tile, DM}, {"settile", cmd_set_tile, DM},
    {"ptu", cmd_set_tile_override, DM}, {"stu", cmd_set_tile_override, DM}, {"tu", cmd_set_tile_override, DM},
    {"io", cmd_set_pile_owner, DM},
    {"trace", cmd_switch_trace, DM}, {"trc", cmd_switch_trace, DM},
    {"addsign", cmd_add_sign, DM, nullptr, FREE_TEXT},
    {"spawn", cmd_spawn_creatures, DM},
    {"setstat", cmd_set_own_stat, DM},
    {"setstats", cmd_set_own_stats, DM},
    {"title", cmd_add_player_title, DM, nullptr, FREE_TEXT},
    {"h", cmd_set_status_value, DM}, {"health", cmd_set_status_value, DM},
    {"sr", cmd_set_player_race, DM}, {"setrace", cmd_set_player_race, DM},
    {"testcurse", cmd_curse_own_weapon, DM},
    {"si", cmd_resend_own_inventory, DM},
    {"evolve", cmd_evolve_own_pet, DM},
    {"ra", cmd_give_self_named_items, DM},
    {"templevel", cmd_open_temporary_cave, DM},
    {"steal", cmd_show_steal_event, DM},
    {"wolf", cmd_toggle_werewolf_form, DM},
    {"learnallspells", cmd_learn_all_spells, DM},
    {"learnspell", cmd_learn_spell, DM},
    {"unlearnspell", cmd_unlearn_spell, DM},
    {"buff", cmd_set_own_buff, DM},
    {"pmerchdump", cmd_dump_player_merchants, DM},
    {"merchcleanup", cmd_check_merchant_subscriptions, DM},
    {"slots", cmd_show_summon_slots, DM},
    {"large", cmd_toggle_large, DM},
    {"unloadpet", cmd_unload_own_pet, DM},
    {"loadpet", cmd_load_own_pet, DM},
    {"swappet", cmd_swap_own_pet, DM},
    {"date", cmd_show_date, DM},
    {"rh", cmd_reset_hunger, DM},
    {"setperk", cmd_set_own_perk, DM},
    {"dq", cmd_delete_quest_tokens, DM},
    {"dp", cmd_destroy_pile, DM},
    {"showhealth", cmd_show_own_status, DM},
    {"pktdump", cmd_toggle_packet_dump, DM},
    {"dumpgood", cmd_list_good_creatures, DM},
    {"search", cmd_search_names, DM},
    {"bless", cmd_bless_pile, DM},
    {"reveal", cmd_reveal_level, DM},
    {"resetmm", cmd_reset_revealed_map, DM},
    {"dps", cmd_measure_damage_rate, DM},
    {"peakdps", cmd_sweep_peak_damage, DM},
    {"pvplootsplit", cmd_split_pvp_loot, DM},
};

}  // namespace

// The two pointers form the usual half-open range, first row to one past the last. They follow the
// size of the array, so adding or removing rows needs no count kept elsewhere.
const CommandRow* dm_command_words_begin() { return std::begin(DM_WORDS); }
// This points behind the last row: compare against it, but do not read through it.
const CommandRow* dm_command_words_end() { return std::end(DM_WORDS); }

// A word that is not in the table gives null, which the caller must test before using the row;
// do_dm_command then does nothing beyond its log line. For "tp" the row found names
// cmd_teleport_to_player, while "TP" finds nothing.
const CommandRow* find_dm_command(const std::string& cmd) {
  // Built once, on the first call, and kept for later ones. The table is a compile-time constant,
  // so its rows are ready however early that first call comes. Rows cannot be added while the
  // server runs, so the index never has to be rebuilt.
  static const CommandIndex index(std::begin(DM_WORDS), std::end(DM_WORDS));
  // Table and index both last until the program ends, so the caller may keep the row after this
  // call.
  return index.find(cmd);
}
