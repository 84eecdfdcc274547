#include "social/dm_command_words.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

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

// In the order they are tested, one command a line with its synonyms.
constexpr CommandWord DM_WORDS[] = {
    {"sms", dm_sms}, {"svmsg", dm_sms}, {"smsg", dm_sms}, {"srvmsg", dm_sms},
    {"dm", dm_dm},
    {"kill", dm_kill}, {"k", dm_kill},
    {"die", dm_die},
    {"pardon", dm_pardon},
    {"follow", dm_follow},
    {"event", dm_event}, {"e", dm_event},
    {"poss", dm_possess}, {"possess", dm_possess},
    {"r", dm_release}, {"release", dm_release},
    {"setname", dm_setname}, {"sn", dm_setname},
    {"setowner", dm_setowner}, {"so", dm_setowner},
    {"setalign", dm_setalign}, {"sa", dm_setalign},
    {"setcode", dm_setcode}, {"sc", dm_setcode},
    {"setdonations", dm_setdonations},
    {"setacmerch", dm_setacmerch},
    {"setpet", dm_setpet},
    {"raisepet", dm_raisepet}, {"respet", dm_raisepet},
    {"makeitem", dm_makeitem}, {"mi", dm_makeitem},
    {"region", dm_region},
    {"genocide", dm_genocide},
    {"rez", dm_rez},
    {"resparty", dm_resparty}, {"partyres", dm_resparty},
    {"setplyrattrib", dm_setplyrattrib}, {"spa", dm_setplyrattrib},
    {"setplyrskill", dm_setplyrskill}, {"sps", dm_setplyrskill},
    {"invis", dm_invis}, {"i", dm_invis},
    {"settime", dm_settime},
    {"setphase", dm_setphase},
    {"terraform", dm_terraform}, {"tf", dm_terraform},
    {"sethouse", dm_sethouse}, {"sh", dm_sethouse},
    {"evict", dm_evict},
    {"deletekeg", dm_deletekeg},
    {"crcs", dm_reloadconfig}, {"reloadconfig", dm_reloadconfig}, {"rc", dm_reloadconfig},
    {"reloaditems", dm_reloaditems}, {"ri", dm_reloaditems},
    {"reloadscripts", dm_reloadscripts}, {"rs", dm_reloadscripts},
    {"reloadconv", dm_reloadconv}, {"rconv", dm_reloadconv},
    {"reloadspells", dm_reloadspells}, {"rspells", dm_reloadspells},
    {"lua", dm_lua},
    {"reloadclans", dm_reloadclans},
    {"reloadgms", dm_reloadgms},
    {"unloadmap", dm_unloadmap},
    {"reloadmap", dm_reloadmap}, {"rm", dm_reloadmap},
    {"loadmap", dm_loadmap},
    {"lockmap", dm_lockmap},
    {"unlockmap", dm_unlockmap},
    {"unloadallmaps", dm_unloadallmaps},
    {"loadedmaps", dm_loadedmaps}, {"lm", dm_loadedmaps},
    {"shutdown", dm_shutdown}, {"restart", dm_shutdown}, {"reboot", dm_shutdown},
    {"send", dm_send},
    {"tele", dm_tele},
    {"tp", dm_tp},
    {"drop", dm_drop}, {"d", dm_drop}, {"dfurn", dm_drop},
    {"di", dm_delinv}, {"delinv", dm_delinv},
    {"pvpbar", dm_pvpbar},
    {"addfeat", dm_addfeat}, {"af", dm_addfeat},
    {"featval", dm_featval}, {"fv", dm_featval},
    {"feattext", dm_feattext}, {"ft", dm_feattext},
    {"delfeat", dm_delfeat}, {"df", dm_delfeat},
    {"feat", dm_feat}, {"f", dm_feat},
    {"st", dm_settile}, {"settile", dm_settile},
    {"ptu", dm_ptu}, {"stu", dm_ptu}, {"tu", dm_ptu},
    {"io", dm_io},
    {"trace", dm_trace}, {"trc", dm_trace},
    {"addsign", dm_addsign},
    {"spawn", dm_spawn},
    {"setstat", dm_setstat},
    {"setstats", dm_setstats},
    {"title", dm_title},
    {"h", dm_health}, {"health", dm_health},
    {"sr", dm_setrace}, {"setrace", dm_setrace},
    {"testcurse", dm_testcurse},
    {"si", dm_si},
    {"evolve", dm_evolve},
    {"ra", dm_ra},
    {"templevel", dm_templevel},
    {"steal", dm_steal},
    {"wolf", dm_wolf},
    {"learnallspells", dm_learnallspells},
    {"learnspell", dm_learnspell},
    {"unlearnspell", dm_unlearnspell},
    {"buff", dm_buff},
    {"pmerchdump", dm_pmerchdump},
    {"merchcleanup", dm_merchcleanup},
    {"slots", dm_slots},
    {"large", dm_large},
    {"unloadpet", dm_unloadpet},
    {"loadpet", dm_loadpet},
    {"swappet", dm_swappet},
    {"date", dm_date},
    {"rh", dm_rh},
    {"setperk", dm_setperk},
    {"dq", dm_dq},
    {"dp", dm_dp},
    {"showhealth", dm_showhealth},
    {"pktdump", dm_pktdump},
    {"dumpgood", dm_dumpgood},
    {"search", dm_search},
    {"bless", dm_bless},
    {"reveal", dm_reveal},
    {"resetmm", dm_resetmm},
    {"dps", dm_dps},
    {"peakdps", dm_peakdps},
    {"pvplootsplit", dm_pvplootsplit},
};

struct Lookup {
  Lookup() {
    for (size_t i = 0; i < std::size(DM_WORDS); ++i) first_of.emplace(DM_WORDS[i].word, DM_WORDS[i].handler);
  }
  std::unordered_map<std::string_view, CommandHandler> first_of;  // an earlier entry of a word stays
};

}  // namespace

const CommandWord* dm_command_words_begin() { return std::begin(DM_WORDS); }
const CommandWord* dm_command_words_end() { return std::end(DM_WORDS); }

CommandHandler find_dm_command(const std::string& cmd) {
  static const Lookup table;
  auto it = table.first_of.find(cmd);
  return it == table.first_of.end() ? nullptr : it->second;
}
