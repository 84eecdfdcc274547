#include "social/command_words.h"

#include <iterator>
#include <string_view>

#include "social/commands_builtin.h"
#include "social/commands_channels.h"
#include "social/commands_character.h"
#include "social/commands_clans.h"
#include "social/commands_equipment.h"
#include "social/commands_ignore.h"
#include "social/commands_info.h"
#include "social/commands_merchants.h"
#include "social/commands_party.h"
#include "social/commands_pets_signs.h"
#include "social/commands_quests.h"
#include "social/commands_roll.h"
#include "social/commands_settings.h"
#include "social/commands_skills.h"
#include "social/commands_stats.h"
#include "social/commands_trade.h"
#include "social/commands_whisper.h"

namespace {

constexpr const char* NAME_SLOT = "name<slot>";
constexpr const char* NOT_A_LEADER = "You are not a leader of a clan!";
constexpr const char* CANNOT_TRADE = "The dead cannot trade!";

// One command a line, its synonyms beside it, with what it needs beyond being in the game
// (command_rows.h). The family of each word is in the comment of its handler's header.
constexpr CommandRow WORDS[] = {
    {"who", cmd_list_players}, {"w", cmd_list_players}, {"wc", cmd_list_players},
    {"sudo", cmd_run_as_dungeon_master, need::super_user},
    {"bind", cmd_bind_to_level},
    {"titles", cmd_show_titles},
    {"settitle", cmd_choose_title},
    {"customtitle", cmd_add_custom_title, need::nothing, nullptr, FREE_TEXT},
    {"cq", cmd_show_quests}, {"aq", cmd_show_quests}, {"q", cmd_show_quests},
    {"eggs", cmd_show_achievements},
    {"invite", cmd_invite_to_party}, {"inv", cmd_invite_to_party},
    {"accept", cmd_join_party},
    {"leave", cmd_leave_party},
    {"remove", cmd_remove_from_party},
    {"list", cmd_list_party_members},
    {"me", cmd_emote, need::nothing, nullptr, FREE_TEXT},
    {"g", cmd_say_on_global_channel, need::nothing, nullptr, FREE_TEXT},
    {"p", cmd_say_to_party, need::nothing, nullptr, FREE_TEXT},
    {"c", cmd_say_to_clan, need::nothing, nullptr, FREE_TEXT},
    {"t", cmd_say_on_trade_channel, need::nothing, nullptr, FREE_TEXT},
    {"pvp", cmd_switch_pvp},
    {"msg", cmd_whisper, need::nothing, nullptr, FREE_TEXT},
    {"whisper", cmd_whisper, need::nothing, nullptr, FREE_TEXT},
    {"global", cmd_switch_global_channel},
    {"tradechan", cmd_switch_trade_channel},
    {"trade", cmd_offer_trade, need::alive | need::out_of_stocks, CANNOT_TRADE},
    {"taccept", cmd_accept_trade, need::alive | need::out_of_stocks, CANNOT_TRADE},
    {"tcancel", cmd_cancel_trade},
    {"dotrade", cmd_confirm_trade, need::alive | need::out_of_stocks, CANNOT_TRADE},
    {"withdraw", cmd_collect_merchant_takings, need::out_of_stocks},
    {"sp", cmd_price_merchant_item},
    {"setprice", cmd_price_newest_merchant_item},
    {"rearrange", cmd_rearrange_stock}, {"sort", cmd_rearrange_stock},
    {"merchname", cmd_rename_merchant, need::nothing, nullptr, FREE_TEXT},
    {"chestname", cmd_rename_merchant, need::nothing, nullptr, FREE_TEXT},
    {"merchremove", cmd_remove_merchant, need::out_of_stocks},
    {"removecontainer", cmd_remove_container, need::out_of_stocks},
    {"movecontainer", cmd_move_container},
    {"trimskill", cmd_lower_skill},
    {"listskills", cmd_list_skill_names},
    {"myskills", cmd_show_own_skills},
    {"limitskill", cmd_cap_skill},
    {"transferskill", cmd_pour_skill_into_scroll},
    {"limitstat", cmd_cap_stat},
    {"petname", cmd_rename_pet},
    {"pettransfer", cmd_hand_over_pet, need::out_of_stocks}, {"transferpet", cmd_hand_over_pet, need::out_of_stocks},
    {"dissolveclan", cmd_dissolve_clan},
    {"claninvite", cmd_invite_to_clan, need::clan_officer, "Only clan leaders and officers may invite new members!"},
    {"join", cmd_join_clan},
    {"expelmember", cmd_expel_clan_member},
    {"leaveclan", cmd_leave_clan},
    {"listclanmembers", cmd_list_clan_members}, {"lcm", cmd_list_clan_members},
    {"abdicate", cmd_abdicate_clan_leadership, need::clan_leader, NOT_A_LEADER},
    {"setclanname", cmd_set_clan_name, need::clan_leader, NOT_A_LEADER, FREE_TEXT},
    {"setclantag", cmd_set_clan_tag, need::clan_leader, NOT_A_LEADER},
    {"createclan", cmd_found_clan}, {"newclan", cmd_found_clan}, {"makeclan", cmd_found_clan},
    {"setrank", cmd_set_clan_rank},
    {"ignore", cmd_ignore_account},
    {"unignore", cmd_unignore_account},
    {"remort", cmd_remort},
    {"crimtime", cmd_show_criminal_time},
    {"roll", cmd_roll_die, need::nothing, nullptr, !FREE_TEXT, SPEAKS},
    {"res", cmd_return_to_life, need::dead, "Not now!"},
    {"buffs", cmd_list_buffs},
    {"sign", cmd_write_house_sign, need::nothing, nullptr, FREE_TEXT},
    {"setsign", cmd_write_house_sign, need::nothing, nullptr, FREE_TEXT},
    {"ears", cmd_list_collected_ears},
    {"killtargets", cmd_list_kill_targets},
    {"respec", cmd_respread_stats},
    {"respec2", cmd_respread_stats_for_levels},
    {"lotl", cmd_switch_living_off_the_land},
    {"arms", cmd_toggle_weapon_display}, {"weapons", cmd_toggle_weapon_display},
    {"autopickup", cmd_switch_auto_pickup}, {"ap", cmd_switch_auto_pickup},
    {"glowtoggle", cmd_toggle_weapon_glow}, {"toggleglow", cmd_toggle_weapon_glow},
    {NAME_SLOT, cmd_name_worn_item, need::nothing, nullptr, FREE_TEXT},
    {"name", cmd_hint_item_naming},
    {"delete", cmd_delete_character},
    {"perks", cmd_list_perks},
    {"sendcoins", cmd_send_coins_to_delivery, need::out_of_stocks},
    {"race", cmd_change_own_race},
    {"script", cmd_pass_to_scripts}, {"s", cmd_pass_to_scripts},
    {"setlock", cmd_switch_house_lock},
    {"setdm", cmd_switch_dungeon_master_mode},
    {"swap", cmd_swap_hands},
};
// "name" and at least one more character.
bool is_name_slot_word(const std::string& cmd) { return cmd.size() > 4 && cmd.compare(0, 4, "name") == 0; }

struct Lookup {
  Lookup() : index(std::begin(WORDS), std::end(WORDS)) {
    for (const CommandRow& row : WORDS)
      if (std::string_view(row.word) == NAME_SLOT) name_slot = &row;
  }
  CommandIndex index;
  const CommandRow* name_slot = nullptr;
};

const Lookup& lookup() {
  static const Lookup table;
  return table;
}

}  // namespace

const CommandRow* command_words_begin() { return std::begin(WORDS); }
const CommandRow* command_words_end() { return std::end(WORDS); }

const CommandRow* find_command(const std::string& cmd) {
  const Lookup& table = lookup();
  const CommandRow* found = table.index.find(cmd);
  // The prefix rule stands at its own place in the order, like every other test.
  if (is_name_slot_word(cmd) && (!found || table.name_slot < found)) found = table.name_slot;
  return found;
}
