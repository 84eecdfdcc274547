// Marks, recalls and bashes on the real server, as a player's client meets them: the recall's
// level change is the one destination the client may then ask for, and a bash opens the
// Proving Yard's locked door.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/server/scripted_players.h"

namespace {

using received::find_line;
using received::Lines;

constexpr int MAGE = 1;
// Spells of the bundled world (dat/spells.txt), by number.
constexpr int BASH = 0x6, MARK = 0x31, RECALL = 0x32;

// A field of the last statistics line ("H x y level age pvp code hp mana rage ..."); -1 when
// none came.
int stat_field(const Lines& lines, size_t field) {
  int value = -1;
  for (const std::string& l : lines) {
    const std::vector<std::string> w = received::words(l);
    if (w.size() > field && w[0] == "H") value = std::stoi(w[field]);
  }
  return value;
}
int mana_of(const Lines& lines) { return stat_field(lines, 8); }
int rage_of(const Lines& lines) { return stat_field(lines, 9); }

const char* const SCRIPT = R"(
-- Where the support spells' testers wake and what they know.
-- Ann is placed here; the others are put on their squares through their files.
local places = { Ann = {1, 14, 8} }
local testers = { Ann = true, Cy = true, Bo = true }

function new_player(id)
  local p = get_player_ptr(id, false)
  local at = places[p.name]
  if at then
    p.map_level = at[1]
    p.x = at[2]
    p.y = at[3]
  end
end

function post_login(id)
  local p = get_player_ptr(id, false)
  if not testers[p.name] then return end
  p.lvl = 10
  p.mana = 100
  p.rage = 100
  p:learn_spell("km")
  p:learn_spell("kop")
  p:learn_spell("bash")
end
)";

class SupportSpellServer : public scripted::ScriptedPlayers {
 protected:
  void SetUp() override {
    use_script("zz_support_spells_test.lua", SCRIPT, {});
    // Every bash succeeds: the draw is from 0..0.
    std::ofstream(server_.path("server.cfg"), std::ios::app) << "\nbash_rand=1\n";
    start();
  }
  // A character of the account at (x, y) of the level, his file changed by `edit`.
  void enter_at_level(const std::string& name, int account, int level, int x, int y,
                      const std::function<void(std::string&)>& edit) {
    clients_[name] = enter_on_level(server_, name, account, level, x, y, edit);
    ASSERT_TRUE(clients_[name]);
    clients_[name]->send("+");
    exchange(name, "");
  }
  static void replace_line(std::string& text, const std::string& head, const std::string& line) {
    const size_t at = text.find("\n" + head);
    ASSERT_NE(std::string::npos, at) << text;
    text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
  }
  static std::string cast(int spell) { return "M " + std::to_string(spell) + " 1"; }
  static std::string cast_at(int spell, int x, int y) {
    return cast(spell) + " " + std::to_string(x) + " " + std::to_string(y) + " -1 1000";
  }
};

// Ann marks a square of the town, walks two squares east and recalls: the server sends her
// back with "L 1 14 8", and the level change her client then asks for is granted.
TEST_F(SupportSpellServer, MarkWalkAwayAndRecall) {
  enter_new("Ann", MAGE, "tester1");
  Lines ann = exchange("Ann", cast(MARK));
  ASSERT_TRUE(find_line(ann, "E 0 14 8 1 " + std::to_string(MARK))) << ::testing::PrintToString(ann) << server_.log();
  exchange("Ann", "m 15 8 1 14 8 1");
  ann = exchange("Ann", "m 16 8 1 15 8 2");
  ann = exchange("Ann", cast(RECALL));
  ASSERT_TRUE(find_line(ann, "L 1 14 8")) << ::testing::PrintToString(ann) << server_.log();
  ann = exchange("Ann", "^ f 1 14 8");
  ann = exchange("Ann", "^ i");
  EXPECT_TRUE(find_line(ann, "L 1 14 8")) << ::testing::PrintToString(ann) << server_.log();
}

// A mark in a dungeon (the yard) cannot be recalled to by a player who is no staff: the
// square is not allowed, and nothing is paid.
TEST_F(SupportSpellServer, RecallToADungeonMarkFails) {
  enter_at_level("Cy", 2, 1, 20, 8, [](std::string& text) {
    replace_line(text, "CLASS=", "CLASS=m");
    replace_line(text, "MARK=", "MARK=20,8,4:-1,-1,-1:-1,-1,-1:-1,-1,-1:-1,-1,-1:-1,-1,-1:-1,-1,-1:-1,-1,-1:-1,-1,-1");
  });
  Lines cy = exchange("Cy", cast(RECALL));
  EXPECT_TRUE(find_line(cy, "M Recall failed (try re-marking)!")) << ::testing::PrintToString(cy);
  EXPECT_FALSE(find_line(cy, "L "));
  EXPECT_EQ(100, mana_of(cy)) << "nothing paid";
}

// Bo bashes the yard's locked door beside him: it flies open, and a second bash finds it
// open. A door two squares away is out of reach: "Nothing there!", nothing paid.
TEST_F(SupportSpellServer, BashTheLockedDoor) {
  // Fresh from a fight (the rage cool-off running), so his rage does not ebb while the
  // test counts it.
  enter_at_level("Bo", 3, 4, 5, 4, [](std::string& text) {
    replace_line(text, "RAGE=", "RAGE=100");
    replace_line(text, "CO=", "CO=0:1000:");
  });
  Lines bo = exchange("Bo", cast_at(BASH, 3, 4));
  EXPECT_TRUE(find_line(bo, "M Nothing there!")) << ::testing::PrintToString(bo) << server_.log();
  EXPECT_EQ(100, rage_of(bo)) << "nothing paid";
  bo = exchange("Bo", cast_at(BASH, 4, 4));
  EXPECT_TRUE(find_line(bo, "M The door flies open!")) << ::testing::PrintToString(bo) << server_.log();
  EXPECT_EQ(80, rage_of(bo)) << "the rage is paid";
  bo = exchange("Bo", cast_at(BASH, 4, 4));
  EXPECT_TRUE(find_line(bo, "M The door is already unlocked.")) << ::testing::PrintToString(bo);
}

}  // namespace
