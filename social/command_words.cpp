#include "social/command_words.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

#include "social/commands_builtin.h"
#include "social/commands_character.h"
#include "social/commands_channels.h"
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

// One command a line, its synonyms beside it. The family of each word is in the comment of
// its handler's header.
constexpr CommandWord WORDS[] = {
    {"who", command_who}, {"w", command_who}, {"wc", command_who},
    {"sudo", command_sudo},
    {"bind", command_bind},
    {"titles", command_titles},
    {"settitle", command_settitle},
    {"customtitle", command_customtitle},
    {"cq", command_quest_list}, {"aq", command_quest_list}, {"q", command_quest_list},
    {"eggs", command_eggs},
    {"invite", command_invite}, {"inv", command_invite},
    {"accept", command_accept},
    {"leave", command_leave},
    {"remove", command_remove},
    {"list", command_list},
    {"me", command_me},
    {"g", command_global_chat},
    {"p", command_party_chat},
    {"c", command_clan_chat},
    {"t", command_trade_chat},
    {"pvp", command_pvp},
    {"msg", command_whisper}, {"whisper", command_whisper},
    {"global", command_global},
    {"tradechan", command_tradechan},
    {"trade", command_trade},
    {"taccept", command_trade_accept},
    {"tcancel", command_trade_cancel},
    {"dotrade", command_do_trade},
    {"withdraw", cmd_withdraw},
    {"sp", cmd_sp},
    {"setprice", cmd_setprice},
    {"rearrange", cmd_rearrange}, {"sort", cmd_rearrange},
    {"merchname", cmd_merchname}, {"chestname", cmd_merchname},
    {"merchremove", cmd_merchremove},
    {"removecontainer", cmd_removecontainer},
    {"movecontainer", cmd_movecontainer},
    {"trimskill", command_trimskill},
    {"listskills", command_listskills},
    {"myskills", command_myskills},
    {"limitskill", command_limitskill},
    {"transferskill", command_transferskill},
    {"limitstat", command_limitstat},
    {"petname", cmd_petname},
    {"pettransfer", cmd_pettransfer}, {"transferpet", cmd_pettransfer},
    {"dissolveclan", command_dissolve_clan},
    {"claninvite", command_clan_invite},
    {"join", command_join_clan},
    {"expelmember", command_expel_member},
    {"leaveclan", command_leave_clan},
    {"listclanmembers", command_list_clan_members}, {"lcm", command_list_clan_members},
    {"abdicate", command_abdicate},
    {"setclanname", command_set_clan_name},
    {"setclantag", command_set_clan_tag},
    {"createclan", command_create_clan}, {"newclan", command_create_clan}, {"makeclan", command_create_clan},
    {"setrank", command_set_rank},
    {"ignore", command_ignore},
    {"unignore", command_unignore},
    {"remort", command_remort},
    {"crimtime", command_crimtime},
    {"roll", command_roll},
    {"res", command_res},
    {"buffs", command_buffs},
    {"sign", cmd_sign}, {"setsign", cmd_sign},
    {"ears", command_ears},
    {"killtargets", command_killtargets},
    {"respec", command_respec},
    {"respec2", command_respec2},
    {"lotl", command_lotl},
    {"arms", command_arms}, {"weapons", command_arms},
    {"autopickup", command_autopickup}, {"ap", command_autopickup},
    {"glowtoggle", command_glowtoggle}, {"toggleglow", command_glowtoggle},
    {NAME_SLOT, command_name_slot},
    {"name", command_name},
    {"delete", command_delete},
    {"perks", command_perks},
    {"sendcoins", command_sendcoins},
    {"race", command_race},
    {"script", command_script}, {"s", command_script},
    {"setlock", cmd_setlock},
    {"setdm", command_setdm},
    {"swap", command_swap},
};
constexpr size_t NONE = std::size(WORDS);

// "name" and at least one more character.
bool is_name_slot_word(const std::string& cmd) { return cmd.size() > 4 && cmd.compare(0, 4, "name") == 0; }

struct Lookup {
  Lookup() {
    for (size_t i = 0; i < std::size(WORDS); ++i) {
      if (std::string_view(WORDS[i].word) == NAME_SLOT)
        name_slot = i;
      else
        first_of.emplace(WORDS[i].word, i);  // an earlier entry of the same word stays
    }
  }
  std::unordered_map<std::string_view, size_t> first_of;
  size_t name_slot = NONE;
};

const Lookup& lookup() {
  static const Lookup table;
  return table;
}

}  // namespace

const CommandWord* command_words_begin() { return std::begin(WORDS); }
const CommandWord* command_words_end() { return std::end(WORDS); }

CommandHandler find_command(const std::string& cmd) {
  const Lookup& table = lookup();
  size_t found = NONE;
  if (auto it = table.first_of.find(cmd); it != table.first_of.end()) found = it->second;
  // The prefix rule stands at its own place in the order, like every other test.
  if (is_name_slot_word(cmd) && table.name_slot < found) found = table.name_slot;
  return found == NONE ? nullptr : WORDS[found].handler;
}
