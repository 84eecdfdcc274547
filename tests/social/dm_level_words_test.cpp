// The dungeon master's level and map-editing words through the real drelsv: testdm (Dora)
// works on the Drafting Hall (level 6) and its twin that never unloads (level 7), with
// tester1 (Anna) on the hall or away from it as each case needs. One server for the suite:
// each test puts both players where it needs them first, with a hook of the test's own
// ("goto level x y") that sends the player there as any script may.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

namespace {

using talk::Lines;

constexpr int HALL = 6, ANNEX = 7, RESET_LEVEL = 1;

// Appended to the bundled players.lua: "goto level x y" sends the player there.
constexpr const char* GOTO_HOOK = R"lua(
local bundled_player_script = player_script
function player_script(id, text)
  local level, x, y = string.match(text, "^goto (%d+) (%d+) (%d+)")
  if level then
    send_player_to_xyz(id, tonumber(x), tonumber(y), tonumber(level))
  else
    bundled_player_script(id, text)
  end
end
)lua";

bool has(const Lines& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

int count_prefix(const Lines& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

class DmLevelWords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness;
    spit(server_->path("sdat/dms.txt"), "testdm\n");
    const std::string hooks = server_->path("scripts/players.lua");
    spit(hooks, slurp(hooks) + GOTO_HOOK);
    server_->remove_spawners();
    ASSERT_TRUE(server_->start_listening()) << server_->log();
    dora_ = enter("Dora", "testdm");
    anna_ = enter("Anna", "tester1");
    ASSERT_TRUE(dora_ && anna_) << server_->log();
  }
  static void TearDownTestSuite() {
    delete dora_;
    delete anna_;
    delete server_;
    dora_ = anna_ = nullptr;
    server_ = nullptr;
  }

  static TestClient* enter(const std::string& character, const std::string& account) {
    TestClient* client = enter_new(*server_, character, account).release();
    if (!client) return nullptr;
    client->send("+");
    talk::heard(*client, character);
    return client;
  }

  static TestClient& client(const std::string& who) { return who == "Dora" ? *dora_ : *anna_; }

  // Every line the typed text brought the player, up to his mark.
  static Lines raw(const std::string& who, const std::string& text) {
    return talk::say(client(who), who, "T " + text);
  }
  // The replies to the typed command, after its echo (which must come first).
  static Lines answer(const std::string& who, const std::string& text) {
    Lines got = talk::replies(raw(who, text));
    const size_t blank = text.find(' ');
    const std::string echo = "M " + text + (blank == std::string::npos ? " " : "");
    EXPECT_FALSE(got.empty()) << text;
    if (got.empty()) return got;
    EXPECT_EQ(echo, got.front()) << text;
    got.pop_front();
    return got;
  }
  static void expect_each(const std::string& who, const std::vector<talk::Step>& steps) {
    for (const talk::Step& s : steps) EXPECT_EQ(s.expected, answer(who, s.text)) << s.text;
  }

  // The player is sent to the square and arrives there, as his client would follow.
  static void place(const std::string& who, int level, int x, int y) {
    TestClient& c = client(who);
    const std::string where = std::to_string(level) + " " + std::to_string(x) + " " + std::to_string(y);
    c.send("T /goto " + where);
    c.receive_until("L " + where);
    c.send("^ f " + where);
    EXPECT_EQ("L " + where, position(who)) << who;
  }
  // Where the server has the player, as its answer to the position question says.
  static std::string position(const std::string& who) {
    TestClient& c = client(who);
    c.send("^ i");
    for (const std::string& l : talk::heard(c, who))
      if (l.rfind("L ", 0) == 0) return l;
    return "";
  }
  // What the dungeon master sees of the pile of the square she stands on, looking at it
  // from the square below (a look at a square tells of who stands there instead).
  static Lines look_at_pile(int level, int x, int y) {
    place("Dora", level, x, y + 1);
    TestClient& c = client("Dora");
    c.send("s " + std::to_string(x) + " " + std::to_string(y) + " 0");
    const Lines seen = talk::replies(talk::heard(c, "Dora"));
    place("Dora", level, x, y);
    return seen;
  }

  static ServerHarness* server_;
  static TestClient* dora_;
  static TestClient* anna_;
};

ServerHarness* DmLevelWords::server_ = nullptr;
TestClient* DmLevelWords::dora_ = nullptr;
TestClient* DmLevelWords::anna_ = nullptr;

TEST_F(DmLevelWords, LevelsAreUnloadedLoadedLockedAndListed) {
  place("Dora", HALL, 3, 3);
  place("Anna", HALL, 5, 3);
  const std::string usage = "M usage: unloadmap [lvl] [force]";
  answer("Dora", "/loadmap 7");  // loaded or not before, it is now
  expect_each("Dora", {
                          {"/unloadmap 7", {"M This map is flagged neverunload: are you sure?",
                                            "M Use /unloadmap 7 1 to confirm"}},
                          {"/unloadmap 7 0", {"M This map is flagged neverunload: are you sure?",
                                              "M Use /unloadmap 7 1 to confirm"}},
                          {"/unloadmap 7 1", {"M unload map; rc=0"}},
                          {"/unloadmap 7 1", {"M Level 7 not loaded"}},
                          // Anna stands on the hall: refused even when forced.
                          {"/unloadmap 6 1", {"M unload map; rc=2"}},
                          {"/unloadmap -1", {usage}},
                          {"/unloadmap 2000000000", {usage}},
                          {"/unloadmap", {usage}},
                          {"/unloadmap seven", {usage}},
                          {"/loadmap -5", {"M usage: loadmap [lvl]"}},
                          {"/loadmap", {"M usage: loadmap [lvl]"}},
                          {"/lockmap 7", {"M locked map 7 (remember: unloading done separately)"}},
                          {"/loadmap 7", {"M load map; rc=2"}},
                          {"/unlockmap 7", {"M unlocked map 7"}},
                          {"/unlockmap 7", {"M unlocked map 7"}},  // no lock left: no error either
                          {"/loadmap 7", {"M load map; rc=0"}},
                          {"/loadmap 7", {"M load map; rc=1"}},
                          {"/lockmap 99999999999", {"M usage: lockmap [lvl]"}},
                          {"/unlockmap", {"M usage: unlockmap [lvl]"}},
                      });
  // Anna plays on where she stood.
  EXPECT_EQ("L 6 5 3", position("Anna"));

  // A lock is an empty file beside the level files; it stays until unlocked.
  answer("Dora", "/lockmap 250");
  EXPECT_EQ("", slurp(server_->path("smaps/lvl250.lck")));
  answer("Dora", "/unlockmap 250");
  EXPECT_FALSE(std::ifstream(server_->path("smaps/lvl250.lck")).good());

  // Everything but the twin and the hall (which holds both players) goes; "lm" lists what stays.
  const Lines all = answer("Dora", "/unloadallmaps");
  ASSERT_EQ(1u, all.size());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(all[0], m, std::regex(R"(M (\d+) maps unloaded, (\d+) left unloaded)"))) << all[0];
  const Lines listed = answer("Dora", "/lm");
  ASSERT_GE(listed.size(), 2u);
  EXPECT_EQ("M loaded maps:", listed.front());
  EXPECT_EQ("M " + m[2].str() + " maps loaded", listed.back());
  EXPECT_EQ(std::stoul(m[2].str()), listed.size() - 2);
  EXPECT_TRUE(has(listed, "M The_Drafting_Annex (7,o=)")) << testing::PrintToString(listed);
  EXPECT_TRUE(has(listed, "M The_Drafting_Hall (6,o=)")) << testing::PrintToString(listed);
}

TEST_F(DmLevelWords, ATemporaryCaveOpensSouthOfTheDungeonMaster) {
  place("Dora", HALL, 3, 3);
  // The table has 300 slots until the first temporary level takes one more (only this test
  // makes one, and each run of the suite has a server of its own).
  EXPECT_EQ(Lines{"M usage: unloadmap [lvl] [force]"}, answer("Dora", "/unloadmap 300"));
  const Lines made = answer("Dora", "/templevel");
  ASSERT_EQ(1u, made.size());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(made[0], m, std::regex(R"(M templevel rc=(\d+))"))) << made[0];
  const std::string cave = m[1].str();
  EXPECT_GE(std::stoi(cave), 300);
  EXPECT_TRUE(has(answer("Dora", "/lm"), "M underground_cavern (" + cave + ",o=Dora)"));
  // The way down lies on the square south of her.
  place("Dora", HALL, 3, 4);
  const Lines way = answer("Dora", "/f");
  ASSERT_EQ(1u, way.size());
  EXPECT_EQ(0u, way[0].rfind("M Feature=lv_chg_xy (13) v=" + cave + " ", 0)) << way[0];
  // A temporary level is kept from the idle unloading; forced, it unloads with its way in.
  EXPECT_EQ((Lines{"M This map is flagged neverunload: are you sure?", "M Use /unloadmap " + cave + " 1 to confirm"}),
            answer("Dora", "/unloadmap " + cave));
  EXPECT_EQ(Lines{"M unload map; rc=0"}, answer("Dora", "/unloadmap " + cave + " 1"));
  place("Dora", HALL, 3, 4);
  expect_each("Dora", {{"/f", {"M There is no feature here"}}});
}

TEST_F(DmLevelWords, RegionAndTheRevealedMapOfTheDungeonMastersLevel) {
  place("Dora", HALL, 3, 3);
  expect_each("Dora", {{"/region", {"M region=1"}}});
  EXPECT_TRUE(has(raw("Dora", "/reveal"), "z 6 0"));
  EXPECT_TRUE(has(raw("Dora", "/resetmm"), "z 6 1"));
  place("Dora", HALL, 15, 3);
  expect_each("Dora", {{"/region", {"M region=2"}}});
}

TEST_F(DmLevelWords, ReloadmapReloadsTheLevelOnlyForADungeonMasterAlone) {
  place("Dora", 0, 1, 4);
  expect_each("Dora", {{"/rm 1", {"M Doesn't work on level 0."}}});
  place("Dora", ANNEX, 2, 2);
  place("Anna", HALL, 5, 3);
  expect_each("Dora", {{"/rm", {"M Map flagged never unload. (use reloadmap 1 to force)"}},
                       {"/rm 2", {"M Map flagged never unload. (use reloadmap 1 to force)"}}});
  place("Dora", HALL, 3, 3);
  expect_each("Dora", {{"/reloadmap", {"M Only works if only you are logged in on this level!"}}});

  // Alone, she gets the level again and is sent back to her square.
  place("Anna", RESET_LEVEL, 7, 7);
  Lines got = raw("Dora", "/rm");
  EXPECT_TRUE(has(got, "L 6 3 3")) << testing::PrintToString(got);
  EXPECT_TRUE(has(got, "M Reloaded map ok.")) << testing::PrintToString(got);
  place("Dora", HALL, 3, 3);
  // The clerk came back with the level.
  const Lines good = answer("Dora", "/dumpgood");
  ASSERT_EQ(1u, good.size()) << testing::PrintToString(good);
  EXPECT_TRUE(std::regex_match(good[0], std::regex(R"(M \d+ 200 22 1)"))) << good[0];

  // The twin reloads when forced.
  place("Dora", ANNEX, 2, 2);
  got = raw("Dora", "/rm 1");
  EXPECT_TRUE(has(got, "M Reloaded map ok.")) << testing::PrintToString(got);
  place("Dora", ANNEX, 2, 2);

  // The level file is gone by the time the level would load again: she is sent to the
  // reset level and recorded nowhere else; Anna stands on its bind point, so beside it.
  place("Dora", HALL, 3, 3);
  const std::string file = server_->path("smaps/lvl006.map");
  const std::string kept = slurp(file);
  std::remove(file.c_str());
  got = raw("Dora", "/rm");
  spit(file, kept);
  EXPECT_TRUE(has(got, "M Couldn't load map! I would relog if I were you!")) << testing::PrintToString(got);
  ASSERT_EQ(1, count_prefix(got, "L 1 ")) << testing::PrintToString(got);
  std::string sent;
  for (const std::string& l : got)
    if (l.rfind("L 1 ", 0) == 0) sent = l;
  client("Dora").send("^ f" + sent.substr(1));
  int x = -1, y = -1, at_x = -1, at_y = -1;
  ASSERT_EQ(2, std::sscanf(sent.c_str(), "L 1 %d %d", &x, &y)) << sent;
  const std::string there = position("Dora");
  ASSERT_EQ(2, std::sscanf(there.c_str(), "L 1 %d %d", &at_x, &at_y)) << there;
  EXPECT_EQ(1, std::max(std::abs(at_x - x), std::abs(at_y - y))) << there;
  // The hall loads again for the next comer.
  place("Dora", HALL, 3, 3);
}

TEST_F(DmLevelWords, TilesAreSetInAClippedRectangleAndTheLevelIsTold) {
  place("Dora", HALL, 2, 5);
  place("Anna", HALL, 2, 8);
  Lines got = raw("Dora", "/tf 3 2 95");
  EXPECT_TRUE(has(got, "M 6 tiles(s) set.")) << testing::PrintToString(got);
  const Lines heard = talk::heard(client("Anna"), "Anna");
  for (int x = 2; x <= 4; ++x)
    for (int y = 5; y <= 6; ++y) {
      const std::string line = "N t " + std::to_string(x) + " " + std::to_string(y) + " 6 95";
      EXPECT_TRUE(has(got, line)) << line;
      EXPECT_TRUE(has(heard, line)) << line;
    }
  EXPECT_EQ(6, count_prefix(heard, "N t "));
  const std::string tf_usage = "M usage: tf  <width> <height> <tile>";
  expect_each("Dora", {
                          {"/st", {"M tilenum=95"}},
                          {"/st 42", {"M Set tile OK."}},
                          {"/settile", {"M tilenum=42"}},
                          {"/st 99999", {"M Set tile failed!"}},
                          {"/st -1", {"M Set tile failed!"}},
                          {"/tf 0 5 42", {"M 0 tiles(s) set."}},
                          {"/tf 3 -2 42", {"M 0 tiles(s) set."}},
                          {"/tf -2000000000 3 42", {"M 0 tiles(s) set."}},
                          {"/tf 3 2 99999", {"M 0 tiles(s) set."}},  // no such tile: no square takes it
                          {"/tf 3 2", {tf_usage}},
                          {"/terraform", {tf_usage}},
                          {"/tf a b c", {tf_usage}},
                          {"/stu 99999", {"M usage: stu <tilenum>"}},
                          {"/stu -1", {"M usage: stu <tilenum>"}},
                          {"/ptu", {"M usage: stu <tilenum>"}},
                      });
  // The tile drawn under the square is told to her alone.
  got = raw("Dora", "/tu 42");
  EXPECT_TRUE(has(got, "N p 2 5 6 42")) << testing::PrintToString(got);
  EXPECT_EQ(0, count_prefix(talk::heard(client("Anna"), "Anna"), "N p "));

  // Near the east edge the rectangle stops at the level's width (24): two columns of two.
  place("Dora", HALL, 22, 2);
  got = raw("Dora", "/tf 3 2 42");
  EXPECT_TRUE(has(got, "M 4 tiles(s) set.")) << testing::PrintToString(got);
  EXPECT_TRUE(has(got, "N t 23 3 6 42"));
  // A rectangle of two billion a side costs no more than what lies inside: 2 x 10 squares.
  got = raw("Dora", "/tf 2000000000 2000000000 42");
  EXPECT_TRUE(has(got, "M 20 tiles(s) set.")) << testing::PrintToString(got);
  EXPECT_EQ(20, count_prefix(got, "N t "));
}

TEST_F(DmLevelWords, FeaturesAreAddedChangedShownAndDeleted) {
  place("Dora", HALL, 4, 8);
  const std::string usage = "M usage: addfeat type val dx dy itm";
  expect_each("Dora", {
                          {"/f", {"M There is no feature here"}},
                          {"/fv 3", {"M There is no feature here"}},
                          {"/ft Hello", {"M There is no feature here"}},
                          {"/df", {"M There is no feature here to delete"}},
                          {"/addfeat 99", {usage}},
                          {"/addfeat 37", {usage}},
                          {"/addfeat -1", {usage}},
                          {"/af", {usage}},
                          {"/af x", {usage}},
                          {"/addfeat 4", {"M feature add failed (sv_map side)"}},  // spawners are the level file's
                          {"/addfeat 5", {"M feature trig_tele added sucessfully (itm=0 0 0)"}},
                          {"/f", {"M Feature=trig_tele (5) v=0 dx=0 dy=0 itm=0 txt=[]"}},
                          {"/addfeat 1", {"M There is already a feature here"}},
                          {"/addsign Hello", {"M There is already a feature here"}},
                          {"/fv", {"M usage: featval val"}},
                          {"/featval 7", {"M feature value chged sucessfully"}},
                          {"/ft", {"M usage: feattext newtxt"}},
                          {"/feattext Over the  hills", {"M feature text chged sucessfully"}},
                          {"/feat", {"M Feature=trig_tele (5) v=7 dx=0 dy=0 itm=0 txt=[Over the  hills]"}},
                          {"/delfeat", {"M Feature deleted"}},
                          {"/f", {"M There is no feature here"}},
                          {"/af 13 -1 5 6 1a", {"M feature lv_chg_xy added sucessfully (itm=1a 26 1a)"}},
                          {"/f", {"M Feature=lv_chg_xy (13) v=-1 dx=5 dy=6 itm=1a txt=[]"}},
                          {"/df", {"M Feature deleted"}},
                          {"/af 10 1 2", {"M feature trig_lock added sucessfully (itm=0 0 0)"}},
                          {"/f", {"M Feature=trig_lock (10) v=1 dx=2 dy=0 itm=0 txt=[]"}},
                          {"/df", {"M Feature deleted"}},
                          {"/addsign", {"M usage: addsign [signtext]"}},
                      });
}

TEST_F(DmLevelWords, ASignIsKeptInTheFeatureFileAcrossAReload) {
  place("Dora", HALL, 6, 8);
  place("Anna", RESET_LEVEL, 7, 7);
  expect_each("Dora", {{"/addsign Fresh paint", {"M sign added successfully"}}});
  const Lines got = raw("Dora", "/rm");
  ASSERT_TRUE(has(got, "M Reloaded map ok.")) << testing::PrintToString(got);
  place("Dora", HALL, 6, 8);
  // The feature file holds the text with its blanks written as '_', as it is read back.
  expect_each("Dora", {{"/f", {"M Feature=sign (1) v=0 dx=0 dy=0 itm=0 txt=[Fresh_paint]"}}});
  // Written behind the loop: on disk a moment after the answer.
  const std::string saved = server_->file_once_holding("smaps/lvl006.fea", "Fresh_paint");
  EXPECT_NE(std::string::npos, saved.find(" 6 8 0 ")) << "the sign is saved\n" << saved;
  EXPECT_NE(std::string::npos, saved.find("Fresh_paint")) << "the sign is saved\n" << saved;
  expect_each("Dora", {{"/df", {"M Feature deleted"}}});
}

TEST_F(DmLevelWords, PilesGetItemsFurnitureOwnersAndAreDestroyed) {
  place("Dora", HALL, 8, 8);
  place("Anna", RESET_LEVEL, 7, 7);
  answer("Dora", "/dp");
  const std::string not_an_item = "M Not an item or qty <1!";
  const Lines bare = {"M You see a wooden floor."};
  expect_each("Dora", {
                          {"/drop 10e 0", {not_an_item}},
                          {"/drop 10e -5", {not_an_item}},
                          {"/d 200 1", {not_an_item}},  // a creature's code
                          {"/d 0", {not_an_item}},
                          {"/drop", {"M usage : drop item_hex_code qty"}},
                          {"/dfurn 10e 101", {not_an_item}},  // a hundred pieces at most
                          {"/dfurn 10e 2000000000", {not_an_item}},
                          {"/bless", {}},  // an empty square: nothing happens
                      });
  EXPECT_EQ(bare, look_at_pile(HALL, 8, 8));
  const Lines dropped = answer("Dora", "/dfurn 10e 2");
  ASSERT_EQ(1u, dropped.size());
  EXPECT_TRUE(std::regex_match(dropped[0], std::regex(R"(M Furniture .+ \(10e\) x 2 dropped)"))) << dropped[0];
  const Lines seen = look_at_pile(HALL, 8, 8);
  EXPECT_EQ(Lines{"M You see a table (2 in total)."}, seen);
  // The level keeps both pieces each time it is saved and loaded again.
  for (int reload = 0; reload < 2; ++reload) {
    ASSERT_TRUE(has(raw("Dora", "/rm"), "M Reloaded map ok."));
    place("Dora", HALL, 8, 8);
    EXPECT_EQ(seen, look_at_pile(HALL, 8, 8)) << "reload " << reload;
    EXPECT_TRUE(has(raw("Dora", "/tu 42"), "N p 8 8 6 42"));  // the level file is written again
  }
  expect_each("Dora", {{"/dp", {"M Pile destroyed"}}});
  EXPECT_EQ(bare, look_at_pile(HALL, 8, 8));

  const Lines three = answer("Dora", "/d 10e 3");
  ASSERT_EQ(1u, three.size());
  EXPECT_TRUE(std::regex_match(three[0], std::regex(R"(M .+ \(10e\) x 3 dropped)"))) << three[0];
  expect_each("Dora", {{"/io bob", {"M Pile ownership set to bob"}}, {"/io", {"M usage: io (itemowner) name"}}});
  const Lines owned = look_at_pile(HALL, 8, 8);
  ASSERT_EQ(1u, owned.size());
  EXPECT_NE(std::string::npos, owned[0].find("bob")) << owned[0];
  expect_each("Dora", {{"/dp", {"M Pile destroyed"}}});
  EXPECT_EQ(bare, look_at_pile(HALL, 8, 8));
}

TEST_F(DmLevelWords, DumpgoodListsTheGoodCreaturesOfTheLevel) {
  place("Dora", HALL, 3, 3);
  const Lines good = answer("Dora", "/dumpgood");
  ASSERT_EQ(1u, good.size()) << testing::PrintToString(good);
  EXPECT_TRUE(std::regex_match(good[0], std::regex(R"(M \d+ 200 22 1)"))) << good[0];
  place("Dora", ANNEX, 2, 2);
  expect_each("Dora", {{"/dumpgood", {}}});
}

}  // namespace
