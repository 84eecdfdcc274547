// The table of command words: every word of the player commands in the dispatcher's order,
// with the item-naming prefix rule at its place; nothing else matches.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/strings.h"
#include "social/command_words.h"
#include "social/commands_equipment.h"

namespace {

// The order of the tests, synonyms joined by "|".
constexpr const char* ORDER =
    "who|w|wc, sudo, bind, titles, settitle, customtitle, cq|aq|q, eggs, invite|inv, accept, leave, remove, list, me, "
    "g, p, c, t, pvp, msg|whisper, global, tradechan, trade, taccept, tcancel, dotrade, withdraw, sp, setprice, "
    "rearrange|sort, merchname|chestname, merchremove, removecontainer, movecontainer, trimskill, listskills, "
    "myskills, limitskill, transferskill, limitstat, petname, pettransfer|transferpet, dissolveclan, claninvite, "
    "join, expelmember, leaveclan, listclanmembers|lcm, abdicate, setclanname, setclantag, "
    "createclan|newclan|makeclan, setrank, ignore, unignore, remort, crimtime, roll, res, buffs, sign|setsign, ears, "
    "killtargets, respec, respec2, lotl, arms|weapons, autopickup|ap, glowtoggle|toggleglow, name<slot>, name, "
    "delete, perks, sendcoins, race, script|s, setlock, setdm, swap";

std::vector<std::string> ordered_words() {
  std::vector<std::string> commands, words;
  split(ORDER, ", ", commands);
  for (const std::string& command : commands) {
    std::vector<std::string> synonyms;
    split(command, "|", synonyms);
    words.insert(words.end(), synonyms.begin(), synonyms.end());
  }
  return words;
}

TEST(CommandWords, TheTableHoldsEveryWordInTheOrder) {
  std::vector<std::string> table;
  for (const CommandRow* w = command_words_begin(); w != command_words_end(); ++w) {
    table.push_back(w->word);
    EXPECT_NE(nullptr, w->handler) << w->word;
  }
  EXPECT_EQ(ordered_words(), table);
}

TEST(CommandWords, EveryWordFindsItsOwnHandlerAndNothingElseMatches) {
  const auto handler_of = [](const std::string& word) {
    const CommandRow* row = find_command(word);
    return row ? row->handler : nullptr;
  };
  for (const CommandRow* w = command_words_begin(); w != command_words_end(); ++w) {
    if (std::string(w->word) != "name<slot>") {
      EXPECT_EQ(w->handler, handler_of(w->word)) << w->word;
    }
  }
  // The item-naming prefix: "name" and at least one character more.
  for (const char* word : {"name1", "namering", "namex", "names"})
    EXPECT_EQ(cmd_name_worn_item, handler_of(word)) << word;
  EXPECT_EQ(cmd_hint_item_naming, handler_of("name"));
  for (const char* word : {"WHO", "Who", "nam", "ping", "rolls", " roll", "roll ", "", "sudo2", "setdm1", "script2"})
    EXPECT_EQ(nullptr, find_command(word)) << "[" << word << "]";
}

// Fifteen words need more than a sender in the game; the others answer anybody in it.
TEST(CommandWords, TheRowsThatNeedMoreSayWhatAndTheirRefusal) {
  struct Need {
    unsigned needs;
    std::string refusal;
  };
  const std::string not_leader = "You are not a leader of a clan!";
  const std::map<std::string, Need> expected = {
      {"sudo", {need::super_user, ""}},
      {"claninvite", {need::clan_officer, "Only clan leaders and officers may invite new members!"}},
      {"abdicate", {need::clan_leader, not_leader}},
      {"setclanname", {need::clan_leader, not_leader}},
      {"setclantag", {need::clan_leader, not_leader}},
      {"res", {need::dead, "Not now!"}},
      {"trade", {need::alive | need::out_of_stocks, "The dead cannot trade!"}},
      {"taccept", {need::alive | need::out_of_stocks, "The dead cannot trade!"}},
      {"dotrade", {need::alive | need::out_of_stocks, "The dead cannot trade!"}},
      // The words that give or take goods.
      {"withdraw", {need::out_of_stocks, ""}},
      {"merchremove", {need::out_of_stocks, ""}},
      {"removecontainer", {need::out_of_stocks, ""}},
      {"pettransfer", {need::out_of_stocks, ""}},
      {"transferpet", {need::out_of_stocks, ""}},
      {"sendcoins", {need::out_of_stocks, ""}},
  };
  for (const CommandRow* w = command_words_begin(); w != command_words_end(); ++w) {
    const auto it = expected.find(w->word);
    const Need want = it == expected.end() ? Need{need::nothing, ""} : it->second;
    EXPECT_EQ(want.needs, w->needs) << w->word;
    EXPECT_EQ(want.refusal, w->refusal ? w->refusal : "") << w->word;
  }
}

// The words whose argument is text for others to read run to the end of their line: a ';'
// in it is text. Every other word ends at the line's next ';'.
TEST(CommandWords, OnlyTheWordsOfFreeTextRunToTheEndOfTheLine) {
  const std::set<std::string> free_text = {"customtitle", "me", "g", "p", "c", "t", "msg", "whisper",
                                           "merchname", "chestname", "setclanname", "sign", "setsign", "name<slot>"};
  for (const CommandRow* w = command_words_begin(); w != command_words_end(); ++w)
    EXPECT_EQ(free_text.count(w->word) == 1, w->free_text) << w->word;
}

}  // namespace
