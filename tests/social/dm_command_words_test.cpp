// The dungeon master's words: every word in the order the dispatcher tests them, matched
// exactly; nothing else matches.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/strings.h"
#include "social/dm_command_words.h"

namespace {

// The order of the tests, synonyms joined by "|".
constexpr const char* ORDER =
    "sms|svmsg|smsg|srvmsg, dm, kill|k, die, pardon, follow, event|e, poss|possess, r|release, setname|sn, "
    "setowner|so, setalign|sa, setcode|sc, setdonations, setacmerch, setpet, raisepet|respet, makeitem|mi, region, "
    "genocide, rez, resparty|partyres, setplyrattrib|spa, setplyrskill|sps, invis|i, settime, setphase, "
    "terraform|tf, sethouse|sh, evict, deletekeg, crcs|reloadconfig|rc, reloaditems|ri, reloadscripts|rs, "
    "reloadconv|rconv, reloadspells|rspells, lua, reloadclans, reloadgms, unloadmap, reloadmap|rm, loadmap, "
    "lockmap, unlockmap, unloadallmaps, loadedmaps|lm, shutdown|restart|reboot, send, tele, tp, drop|d|dfurn, "
    "di|delinv, pvpbar, addfeat|af, featval|fv, feattext|ft, delfeat|df, feat|f, st|settile, ptu|stu|tu, io, "
    "trace|trc, addsign, spawn, setstat, setstats, title, h|health, sr|setrace, testcurse, si, evolve, ra, "
    "templevel, steal, wolf, learnallspells, learnspell, unlearnspell, buff, pmerchdump, merchcleanup, slots, "
    "large, unloadpet, loadpet, swappet, date, rh, setperk, dq, dp, showhealth, pktdump, dumpgood, search, bless, "
    "reveal, resetmm, dps, peakdps, pvplootsplit";

// Checks the table by two routes: a lookup of each word for its handler, and a walk from begin to
// end for the order. ORDER is a second copy kept by hand, so a word added, moved or removed in the
// table must change here too, along with the counts below.
TEST(DmCommandWords, TheTableHoldsEveryWordInTheOrderWithOneHandlerACommand) {
  std::vector<std::string> commands, expected, table;
  split(ORDER, ", ", commands);
  std::set<CommandHandler> handlers;
  for (const std::string& command : commands) {
    std::vector<std::string> synonyms;
    // "kill|k" becomes "kill" and "k", which must stand next to each other in the table in that
    // order.
    split(command, "|", synonyms);
    expected.insert(expected.end(), synonyms.begin(), synonyms.end());
    std::set<CommandHandler> of_command;
    for (const std::string& word : synonyms) {
      const CommandRow* row = find_dm_command(word);
      // A word the lookup misses is entered as null. One missing synonym makes the set two large
      // and fails below; a command missing altogether still gives a set of one, and only the null
      // count at the end catches it.
      of_command.insert(row ? row->handler : nullptr);
    }
    EXPECT_EQ(1u, of_command.size()) << command << ": synonyms reach different commands";
    handlers.insert(*of_command.begin());
  }
  for (const CommandRow* w = dm_command_words_begin(); w != dm_command_words_end(); ++w) table.push_back(w->word);
  EXPECT_EQ(expected, table);
  EXPECT_EQ(145u, table.size());
  // A set drops repeats, so a handler serving two commands brings the size below the number of
  // commands.
  EXPECT_EQ(102u, handlers.size()) << "two commands share a handler";
  EXPECT_EQ(0u, handlers.count(nullptr));
  // Each needs dungeon-master mode and refuses without a word.
  for (const CommandRow* w = dm_command_words_begin(); w != dm_command_words_end(); ++w) {
    EXPECT_EQ(need::dungeon_master, w->needs) << w->word;
    EXPECT_EQ(nullptr, w->refusal) << w->word;
  }
}

TEST(DmCommandWords, CapitalsAndNearMissesMatchNothing) {
  // "kil" and "kills" would pass a prefix match in one direction or the other, and the blanks a
  // lookup that trims.
  for (const char* word : {"Kill", "SMS", "kil", "kills", " dm", "dm ", "", "who", "gag"})
    EXPECT_EQ(nullptr, find_dm_command(word)) << "[" << word << "]";
}

}  // namespace
