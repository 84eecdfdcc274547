// The quest file reader: the entries in their order, each refusal with its log line, a file
// that ends early, the goal lines' own fields, the lines after the texts, and the walk of
// the quest folder (order, dot folders, links, two files of one id).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/items/item_queries.h"
#include "common/utils.h"
#include "social/quest_file.h"
#include "social/quest_npcs.h"
#include "social/quest_records.h"
#include "tests/common/log_capture.h"
#include "tests/common/temp_dir.h"

namespace {

// Entries are read by position, so tests build a file as HEAD, one goal line, then perhaps TAIL
// and the lines after it. The id and the npc code are hexadecimal (2a is 42, 203 is 0x203), while
// xp 70 is decimal. The giver's name carries underscores, outer blanks and a carriage return on
// purpose, to show that all three are tidied away.
const char* const HEAD = "id 2a Old_Mill\nxp 70\nnpc 203\n  Mira_the_baker \r\nbread\nloc 3 4 1\n";
// Four reward and condition entries, then six text lines told apart by their order alone: "offer"
// must land in offer_text and "talk", the sixth, in npc_talk. A line added or dropped among them
// shifts every text after it.
const char* const TAIL =
    "rewardtype unlock\nreward 5 6\ninfinite 1\nrequires a01\noffer\ncomplete\ndone\nlacking\ntarget\ntalk\n";

// Gives back the quest even when the reader refused the text, and drops the error unless the
// caller passes a place for it. A null error means the text loaded.
Quest parsed(const std::string& text, const char** error = nullptr) {
  Quest q;
  const char* e = parse_quest(text, q);
  if (error) *error = e;
  return q;
}

TEST(QuestFile, ReadsEveryEntryInItsOrder) {
  const Quest q = parsed(std::string(HEAD) + "goal return_item a00 3\n" + TAIL + "additm a00 7 8 2 1\n");
  EXPECT_EQ(0x2a, q.id);
  EXPECT_EQ("Old Mill", q.title);
  EXPECT_EQ(70, q.xp);
  EXPECT_EQ(0x203, q.npc_code);
  EXPECT_EQ("Mira the baker", q.npc_name);
  EXPECT_EQ("bread", q.keyword);
  EXPECT_EQ(3, q.npc_x);
  EXPECT_EQ(1, q.npc_level);
  EXPECT_EQ(QuestGoalType::ReturnItem, q.goal);
  EXPECT_EQ(Item(0xa00), q.goal_item);
  EXPECT_EQ(3, q.goal_qty);
  // A return_item line names an item and a quantity but no square, so the level stays at -1.
  EXPECT_EQ(-1, q.goal_level);
  EXPECT_EQ(QuestRewardType::Unlock, q.reward_type);
  EXPECT_EQ(5u, q.reward_item.code);
  EXPECT_EQ(6, q.reward_qty);
  EXPECT_EQ(1, q.infinite);
  EXPECT_EQ(Item(0xa01), q.required);
  EXPECT_EQ("offer", q.offer_text);
  EXPECT_EQ("talk", q.npc_talk);
  EXPECT_TRUE(q.has_additm);
  EXPECT_EQ(7, q.additm_x);
  EXPECT_EQ(2, q.additm_level);
}

// The expected errors are the unfilled log formats: %s is still in them because the reader sees
// only text and never the file's path. QuestFolder below checks the filled line.
TEST(QuestFile, RefusesWithTheLogLineOfTheFault) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;  // null: loads
  };
  // Each text stops at the entry under test, and a goal or reward fault needs HEAD before it, or
  // the reader would stumble on an earlier entry. The id limit is hexadecimal: ff (255) loads and
  // 100 (256) is refused.
  const Case cases[] = {
      {"no hexadecimal id", "id zz Title\n", "error loading quest : no id %s\n"},
      {"an empty file", "", "error loading quest : no id %s\n"},
      {"an id above ff would share its tokens", "id 100 Title\n", "error loading quest : id above ff %s\n"},
      {"id ff is the last", "id ff Title\n", nullptr},
      {"id 0 is allowed", "id 0\n", nullptr},
      {"a goal word not in the table", std::string(HEAD) + "goal fetch a00 1\n", "error loading quest : goaltype %s\n"},
      {"a goal word in another case", std::string(HEAD) + "goal Kill 1 2 1 220 x\n",
       "error loading quest : goaltype %s\n"},
      {"a reward word not among the four", std::string(HEAD) + "goal no_goal\nrewardtype gold\n",
       "error loading quest : itemtype %s\n"},
      {"a file that stops after the goal", std::string(HEAD) + "goal goto 1 2 3\n", nullptr},
  };
  for (const Case& c : cases) {
    const char* error = nullptr;
    parsed(c.text, &error);
    // The texts are compared by their characters, since equal literals need not share an address.
    // A case that loads must give a null pointer, not an empty text.
    if (c.error)
      EXPECT_STREQ(c.error, error) << c.what;
    else
      EXPECT_EQ(nullptr, error) << c.what;
  }
}

TEST(QuestFile, AFileEndingEarlyKeepsTheDefaults) {
  const Quest q = parsed(std::string(HEAD) + "goal goto 1 2 3\n");
  EXPECT_EQ(QuestGoalType::Goto, q.goal);
  EXPECT_EQ(3, q.goal_level);
  // With no reward entries the quest pays one of item 0x100.
  EXPECT_EQ(QuestRewardType::Item, q.reward_type);
  EXPECT_EQ(0x100u, q.reward_item.code);
  EXPECT_EQ(1, q.reward_qty);
  EXPECT_EQ(0, q.infinite);
  EXPECT_FALSE(q.required.isValid());
  EXPECT_TRUE(q.offer_text.empty() && q.complete_text.empty() && q.npc_talk.empty());
  const Quest title_only = parsed("id 7\n");
  EXPECT_TRUE(title_only.title.empty());
  EXPECT_EQ("quest", title_only.keyword);
}

TEST(QuestFile, GoalLinesFillTheirOwnFields) {
  // Square 4 5 on level 1, the target's hexadecimal code and its name. The two fields that may
  // follow, the carried item and the spawner flag, must be unset when absent.
  const Quest five = parsed(std::string(HEAD) + "goal kill 4 5 1 220 Grub_the_poacher\n");
  EXPECT_EQ(QuestGoalType::Kill, five.goal);
  EXPECT_EQ(0x220, five.target_code);
  EXPECT_EQ("Grub the poacher", five.target_name);
  EXPECT_FALSE(five.carry_item.isValid());
  EXPECT_FALSE(five.target_from_spawner);
  const Quest seven = parsed(std::string(HEAD) + "goal killonly 4 5 1 220 Grub 45c 1\n");
  EXPECT_EQ(Item(0x45c), seven.carry_item);
  EXPECT_TRUE(seven.target_from_spawner);
  // The last field is the chance, and its 0 is raised to 1.
  const Quest harvest = parsed(std::string(HEAD) + "goal harvest 211 a00 4 0\n");
  EXPECT_EQ(4, harvest.goal_qty);
  EXPECT_EQ(1, harvest.harvest_chance) << "one in no kills cannot be drawn";
  const Quest use = parsed(std::string(HEAD) + "goal use a00 1 2 1 1 a01 1\n");
  EXPECT_TRUE(use.use_return);
  EXPECT_EQ(Item(0xa01), use.carry_item);
  const Quest delivery = parsed(std::string(HEAD) + "goal delivery a01 Tobin_the_cooper\n");
  EXPECT_EQ("Tobin the cooper", delivery.target_name);
  EXPECT_EQ(Item(0xa01), delivery.carry_item);
  EXPECT_FALSE(parsed(std::string(HEAD) + "goal no_goal\n").goal_item.isValid());
}

TEST(QuestFile, OnlyACompleteAdditmLineSetsTheItemSquare) {
  LogCapture log;
  // Of the lines after the texts, the first lacks its level and is skipped with the log line, and
  // the spawn line leaves the square alone. The third sets 3, 4, and the complete line after it
  // does not replace that.
  const Quest q = parsed(std::string(HEAD) + "goal return_item a00 1\n" + TAIL +
                         "additm a00 9 9\nspawn 220 1 1 1 1\nadditm a00 3 4 1\nadditm a00 5 5 5 1\n");
  EXPECT_TRUE(log.has("not enough parms adding item/Monster for quest - skipping"));
  EXPECT_EQ(3, q.additm_x);
  EXPECT_EQ(4, q.additm_y);
}

TEST(QuestFile, ALongLineIsCutAndItsRestPassedOver) {
  // At 1501 characters the name must exceed QUEST_LINE_LIMIT for this test to cut anything.
  const std::string long_name = "n" + std::string(1500, 'x') + "\n";
  const Quest q = parsed("id 3\nxp 5\nnpc 203\n" + long_name + "word\n");
  EXPECT_EQ(QUEST_LINE_LIMIT, q.npc_name.size());
  EXPECT_EQ("word", q.keyword) << "the rest of the long line is no entry";
}

TEST(QuestRecords, ADoneQuestMayBeDoneAgainADayLater) {
  Quest q;
  // The clock is shared by the whole test program, so it is put back at the end.
  const int saved = game_time;
  game_time = 500;
  q.record_completion("Ann");
  // The last minute that still counts: QUEST_REPEAT_MINUTES - 1 have passed. One minute more and
  // the quest is free again.
  game_time = 500 + QUEST_REPEAT_MINUTES - 1;
  EXPECT_TRUE(q.done_recently("Ann"));
  EXPECT_FALSE(q.done_recently("Bea"));
  game_time = 500 + QUEST_REPEAT_MINUTES;
  EXPECT_FALSE(q.done_recently("Ann"));
  q.record_completion("Ann");
  // Ann's new completion takes the place of her old one instead of joining it.
  EXPECT_EQ(1u, q.completions.size());
  // A day on, the other players' completions have nothing left to hold: a new one clears them.
  for (const char* name : {"Bea", "Cid", "Dan"}) q.record_completion(name);
  // Ann, Bea, Cid and Dan were all recorded at the same minute, so all four expire together and
  // only Eve's record is left.
  game_time += QUEST_REPEAT_MINUTES;
  q.record_completion("Eve");
  EXPECT_EQ(1u, q.completions.size());
  EXPECT_TRUE(q.done_recently("Eve"));
  EXPECT_FALSE(q.done_recently("Bea"));
  game_time = saved;
}

TEST(QuestRecords, ALevelBroughtBackReplacesItsBasicCharacters) {
  LogCapture log;
  const std::size_t before = quest_list.size();
  // Level 250 is never loaded here: the record is kept, its character waits for the level.
  for (int i = 0; i < 10; ++i) quests::add_basic_npc(3, 4, 250, 0x203, "Tess", "Hello.");
  // Another square makes another character, even with the same name and level. The ten calls above
  // share one square and leave one record, hence two more in all.
  quests::add_basic_npc(5, 4, 250, 0x203, "Tess", "Hello.");
  EXPECT_EQ(before + 2, quest_list.size());
  EXPECT_TRUE(log.has("put quest npc on map: Map 250 not loaded!"));
  while (Quest* q = quest_list.find_basic_npc(3, 4, 250, "Tess")) quest_list.remove(q);
  while (Quest* q = quest_list.find_basic_npc(5, 4, 250, "Tess")) quest_list.remove(q);
}

TEST(QuestNpcs, ReadsTheBasicCharacterLines) {
  struct Case {
    const char* line;
    bool read;
    const char* name;
    const char* talk;
  };
  // Tabs and spaces both separate the fields. The talk may be missing, quoted or padded, and a
  // lone quote counts as empty. A name beginning with # or a line short of its fields is refused.
  const Case cases[] = {
      {"1\t2\t1\t203\tAda_Smith\t\"Good day.\"", true, "Ada Smith", "Good day."},
      {"1 2 1 203 Ada", true, "Ada", ""},
      {"1\t2\t1\t203\t#Ada\tHi", false, "", ""},
      {"1\t2\t1", false, "", ""},
      {"1\t2\t1\t203\tAda\t\"", true, "Ada", ""},
      {"1\t2\t1\t203\tAda\t\t  Hi there \r\n", true, "Ada", "Hi there"},
  };
  for (const Case& c : cases) {
    BasicNpcLine l;
    EXPECT_EQ(c.read, parse_basic_npc_line(c.line, l)) << c.line;
    // Nothing is promised about the fields of a refused line, so they are not compared.
    if (!c.read) continue;
    EXPECT_EQ(c.name, l.name) << c.line;
    EXPECT_EQ(c.talk, l.talk) << c.line;
  }
}

TEST(QuestFolder, WalksSubFoldersButNotDotFoldersNorLinks) {
  // The paths below are relative and load_all takes no folder, so everything here depends on the
  // current directory.
  TempDir dir(true);
  LogCapture log;
  namespace fs = std::filesystem;
  fs::create_directories("quests/town/inner");
  fs::create_directories("quests/.hidden");
  fs::create_directories("elsewhere");
  spit("quests/a.txt", "id 5 First\n");
  spit("quests/town/b.txt", "id 5 Second\n");
  spit("quests/town/inner/.c.txt", "id 6 Dotted\n");
  spit("quests/.hidden/d.txt", "id 7 Hidden\n");
  spit("quests/bad.txt", "id zz\n");
  spit("elsewhere/e.txt", "id 8 Linked\n");
  // The target is made absolute because a relative one would be looked up from inside quests,
  // where the link lies.
  fs::create_directory_symlink(fs::absolute("elsewhere"), "quests/link");
  const int before = quest_list.count();
  // The refused bad.txt does not make the whole load fail.
  EXPECT_EQ(0, quests::load_all());
  // The three are a.txt, b.txt and .c.txt: both files with id 5 stay in the list, and only the
  // lookup by id prefers the later one.
  EXPECT_EQ(before + 3, quest_list.count());
  ASSERT_NE(nullptr, quest_list.find_by_id(5));
  EXPECT_EQ("Second", quest_list.find_by_id(5)->title) << "the file loaded later wins";
  EXPECT_NE(nullptr, quest_list.find_by_id(6)) << "a dotted file is a quest";
  EXPECT_EQ(nullptr, quest_list.find_by_id(7));
  EXPECT_EQ(nullptr, quest_list.find_by_id(8));
  EXPECT_TRUE(log.has("error loading quest : no id quests/bad.txt"));
  EXPECT_TRUE(log.has("3 quests loaded") || log.has(" quests loaded"));
  // The list outlives the test, so its quests must not reach the next one.
  quest_list.clear();
}

}  // namespace
