// Casting on the real server: the cast line "M" as a mage meets it, at rats of the town.
// A script of the test places the new characters on the town's open row (y 8), raises
// them to level 10 with 100 mana, teaches them their spells, sets their necromancy, spawns
// the rats they aim at and writes the rats' ids into the variables file.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/strings.h"
#include "tests/common/temp_dir.h"
#include "tests/server/received_lines.h"
#include "tests/server/scripted_players.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

using received::find_line;
using received::Lines;
using received::starts_with;
using received::words;

constexpr int ROW = 8, MAGE = 1;
// Spells of the bundled world (dat/spells.txt), by number.
constexpr int HARM = 0x1b, FIREBALL = 0x1d, LIGHTNING = 0x1e;
constexpr int HARM_COST = 12, HARM_CIRCLE = 2;

const char* const SCRIPT = R"(
-- Where the casting tests' mages wake, what they know and what they aim at.
local places = { Ann = 14, Cy = 22, Di = 28 }
local necromancy = { Ann = 60, Cy = 60, Di = 0 }

-- The rats stay on their squares: in sight, behind the wall, ten squares off.
local function spawn(key, x, y)
  local m = spawn_at(0x210, x, y, 1, false)
  m.hp = 1000
  m.immobile = true
  vars:set_key_in_file(key, tostring(m.id))
end

function new_player(id)
  local p = get_player_ptr(id, false)
  if places[p.name] then
    p.map_level = 1
    p.x = places[p.name]
    p.y = 8
  end
end

function post_login(id)
  local p = get_player_ptr(id, false)
  if not places[p.name] then return end
  p.lvl = 10
  p.mana = 100
  p:learn_spell("harm")
  p:learn_spell("lightning")
  p:set_skill(18, necromancy[p.name])
  if p.name == "Ann" then
    spawn("in_sight", 16, 8)
    spawn("behind_wall", 10, 8)
    spawn("ten_away", 24, 8)
  elseif p.name == "Cy" then
    spawn("near_cy", 24, 8)
  elseif p.name == "Di" then
    spawn("near_di", 30, 8)
  end
end
)";


// The mana of the last statistics line ("H x y level age pvp code hp mana ..."); -1 when
// none came.
int mana_shown(const Lines& lines) {
  int mana = -1;
  for (const std::string& l : lines) {
    const std::vector<std::string> w = words(l);
    if (w.size() > 8 && w[0] == "H") mana = std::stoi(w[8]);
  }
  return mana;
}

// Whether an attack report among them names this target (the rat she hurt may bite back:
// its reports name her).
bool struck(const Lines& lines, int target) {
  for (const std::string& l : lines) {
    const std::vector<std::string> w = words(l);
    if (w.size() > 3 && w[0] == "A" && w[3] == std::to_string(target)) return true;
  }
  return false;
}

// Whether every statistics line among them shows this mana (none may come at all).
bool spent_nothing(const Lines& lines, int mana) {
  for (const std::string& l : lines) {
    const std::vector<std::string> w = words(l);
    if (w.size() > 8 && w[0] == "H" && std::stoi(w[8]) != mana) return false;
  }
  return true;
}

class SpellServer : public scripted::ScriptedPlayers {
 protected:
  // Starts the server; with casting failure on when asked.
  void start(bool casting_failure) {
    use_script("zz_spells_test.lua", SCRIPT, {"in_sight", "behind_wall", "ten_away", "near_cy", "near_di"});
    if (casting_failure) std::ofstream(server_.path("dat/common.cfg"), std::ios::app) << "\ncasting_failure=1\n";
    ScriptedPlayers::start();
  }

  // A new mage, where the script places him.
  void enter(const std::string& name, const std::string& account) { enter_new(name, MAGE, account); }

  static std::string cast(int spell, int success, int x, int target) {
    return "M " + std::to_string(spell) + " " + std::to_string(success) + " " + std::to_string(x) + " " +
           std::to_string(ROW) + " " + std::to_string(target) + " 1000";
  }
};

// Ann harms the rat two squares east: the cost leaves her mana, the attack is reported and
// the spell is shown at the rat. Behind the temple wall, with three numbers, or with the
// aimed bolt at a rat ten squares off, nothing happens and nothing is spent; a spell she
// never learned is refused and logged.
TEST_F(SpellServer, HarmAndItsRefusals) {
  start(false);
  enter("Ann", "tester1");
  const int in_sight = var("in_sight"), behind_wall = var("behind_wall"), ten_away = var("ten_away");
  ASSERT_GT(in_sight, 0) << server_.log();
  ASSERT_GT(behind_wall, 0);
  ASSERT_GT(ten_away, 0);

  Lines ann = exchange("Ann", cast(HARM, 1, 16, in_sight));
  const std::string* report = find_line(ann, "A ");
  ASSERT_TRUE(report) << ::testing::PrintToString(ann) << server_.log();
  EXPECT_EQ(std::to_string(in_sight), words(*report)[3]);
  // Shown where the rat stands, two squares off.
  EXPECT_TRUE(find_line(ann, "E 0 16 8 1 " + std::to_string(HARM) + " -1 -1 1")) << ::testing::PrintToString(ann);
  EXPECT_EQ(100 - HARM_COST, mana_shown(ann));

  ann = exchange("Ann", cast(HARM, 1, 10, behind_wall));
  EXPECT_FALSE(struck(ann, behind_wall)) << ::testing::PrintToString(ann);
  EXPECT_FALSE(find_line(ann, "E 0 ")) << "no spell of hers shown";
  EXPECT_TRUE(spent_nothing(ann, 100 - HARM_COST)) << "nothing spent behind the wall";

  // A statistics line may come meanwhile (the rat she hurt bites back): none shows a cost.
  ann = exchange("Ann", "M " + std::to_string(HARM) + " 1 16");
  EXPECT_FALSE(struck(ann, in_sight));
  EXPECT_TRUE(spent_nothing(ann, 100 - HARM_COST)) << "three numbers are no cast";

  ann = exchange("Ann", cast(LIGHTNING, 1, 24, ten_away));
  EXPECT_FALSE(struck(ann, ten_away));
  EXPECT_FALSE(find_line(ann, "E 0 "));
  EXPECT_TRUE(spent_nothing(ann, 100 - HARM_COST)) << "ten squares is out of reach";

  ann = exchange("Ann", cast(FIREBALL, 1, 16, in_sight));
  EXPECT_FALSE(struck(ann, in_sight));
  EXPECT_TRUE(server_.wait_for_log("HACK: player Ann casting a spell they do not know!")) << server_.log();

  // What was refused cost nothing: one more harm leaves exactly two costs spent.
  ann = exchange("Ann", cast(HARM, 1, 16, in_sight));
  EXPECT_TRUE(struck(ann, in_sight));
  EXPECT_EQ(100 - 2 * HARM_COST, mana_shown(ann));

  // A failed roll the client reports is paid in full while casting failure is off.
  ann = exchange("Ann", "M " + std::to_string(HARM) + " 0");
  EXPECT_FALSE(struck(ann, in_sight));
  EXPECT_EQ(100 - 3 * HARM_COST, mana_shown(ann));
}

// With casting failure on, a reported failure costs the circle and casts nothing; and a
// mage with no chance at the spell never casts it, whatever his client says.
TEST_F(SpellServer, CastingFailure) {
  start(true);
  enter("Cy", "tester1");
  enter("Di", "tester2");
  const int near_cy = var("near_cy"), near_di = var("near_di");
  ASSERT_GT(near_cy, 0) << server_.log();
  ASSERT_GT(near_di, 0);

  Lines cy = exchange("Cy", "M " + std::to_string(HARM) + " 0");
  EXPECT_FALSE(find_line(cy, "A "));
  EXPECT_FALSE(find_line(cy, "S ")) << "no skill practised";
  EXPECT_EQ(100 - HARM_CIRCLE, mana_shown(cy));
  cy = exchange("Cy", cast(HARM, 1, 24, near_cy));
  EXPECT_TRUE(find_line(cy, "A ")) << "at 60 necromancy the spell always goes off";
  EXPECT_EQ(100 - HARM_CIRCLE - HARM_COST, mana_shown(cy));

  for (int i = 1; i <= 5; ++i) {
    const Lines di = exchange("Di", cast(HARM, 1, 30, near_di));
    EXPECT_TRUE(find_line(di, "M Casting failed!")) << ::testing::PrintToString(di);
    EXPECT_FALSE(find_line(di, "A "));
    EXPECT_EQ(100 - i * HARM_CIRCLE, mana_shown(di));
  }
}

}  // namespace
