// Fights on the real server: the attack line "a" and the ship's cannon line "f" as players
// meet them. A script of the test places the new characters on the town's open row (y 8,
// x 13 to 34), gives them statuses and weapons, spawns the monsters they fight and writes
// the monsters' ids into the variables file, where the test reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "common/strings.h"
#include "tests/common/temp_dir.h"
#include "tests/server/scripted_players.h"

namespace {

using scripted::find_line;
using scripted::Lines;
using scripted::words;
using scripted::last_view;
using scripted::b222;
using scripted::ScriptedPlayers;

constexpr int TOWN = 1, ROW = 8;
constexpr int WARRIOR = 0, RANGER = 3;

const char* const SCRIPT = R"(
-- Where the combat tests' characters wake, what they carry and what they meet.
local places = { Ann = {22, 8}, Bea = {23, 8}, Kim = {22, 8}, Max = {22, 8}, Lou = {22, 9}, Pat = {22, 8},
                 Gus = {22, 8} }

local function note(key, m) vars:set_key_in_file(key, tostring(m.id)) end
local function spawn(key, x, hp)
  local m = spawn_at(0x210, x, 8, 1, false)
  -- Below its full health a creature with nobody to fight heals a point a second, and the
  -- rat meets its attacker only when he is ready: the health it is given is its full.
  if hp < m:get_hp_max() then m:set_hp_max(hp) end
  m.hp = hp
  -- Targets stay where the shots are aimed.
  m.immobile = true
  note(key, m)
  return m
end

function new_player(id)
  local p = get_player_ptr(id, false)
  local place = places[p.name]
  if place then
    p.map_level = 1
    p.x = place[1]
    p.y = place[2]
  end
end

function post_login(id)
  local p = get_player_ptr(id, false)
  if p.name == "Ann" then
    p.weapon = Item(0)
    local m = spawn_at(0x21d, 21, 8, 1, false)
    m.typ = 1
    note("merchant", m)
  elseif p.name == "Bea" then
    p:set_health(HN_CHOKING, -1)
  elseif p.name == "Kim" then
    p.weapon = Item(8)
    spawn("next", 23, 1)
    spawn("two_away", 20, 1000)
    spawn("five_away", 27, 1000)
  elseif p.name == "Pat" then
    p.weapon = Item(0)
    spawn("five_away", 27, 1000)
  elseif p.name == "Gus" then
    -- A short sword of glass, which shatters on its first blow that does damage.
    give_item(id, Item(0xd001), 1, true)
    p.weapon = Item(0xd001)
    spawn("next", 23, 1000)
  elseif p.name == "Max" then
    p:set_health(HN_PILOT, -1)
    spawn("four_east", 26, 100)
    spawn("five_west", 17, 100)
  end
end

function mob_dies(id, killer) vars:set_key_in_file("died", tostring(id)) end
)";

bool shows_creature(const std::string& view, int id) {
  return view.find('\x1e' + b222(id) + " ") != std::string::npos;
}

class CombatServer : public ScriptedPlayers {
 protected:
  void SetUp() override {
    use_script("zz_combat_test.lua", SCRIPT, {"merchant", "next", "two_away", "five_away", "four_east", "five_west", "died"});
    start();
  }

  // What the player received meanwhile, up to a fresh mark.
  Lines received(const std::string& name) { return exchange(name, ""); }

  static std::string attack(char kind, int x, int target, const std::string& weapon, const std::string& ammo = "") {
    std::string line = "a " + std::string(1, kind) + " " + std::to_string(x) + " " + std::to_string(ROW) + " " +
                       std::to_string(TOWN) + " " + std::to_string(target) + " 0 0 " + weapon;
    return ammo.empty() ? line : line + " " + ammo;
  }
};

// Bare-handed Ann strikes Bea, who chokes: the Heimlich rescue, told to both. Then the
// town's peace: Ann may not fight Bea, nor the merchant; neither blow does damage.
TEST_F(CombatServer, RescuesAndRefusalsInTown) {
  enter_new("Ann", WARRIOR, "tester1");
  enter_new("Bea", WARRIOR, "tester2");
  const int merchant = var("merchant");
  ASSERT_GT(merchant, 0) << server_.log();

  Lines ann = exchange("Ann", attack('n', 23, 1, "0"));
  EXPECT_TRUE(find_line(ann, "M You perform a Heimlich Maneuver on Bea!")) << ::testing::PrintToString(ann) << server_.log();
  EXPECT_FALSE(find_line(ann, "A "));
  // Until she is saved she may lose breath each second: only a blow from Ann would be hers.
  const std::string ann_id = slot_of("Ann");
  ASSERT_FALSE(ann_id.empty()) << server_.log();
  const auto blow_from_ann = [&](const Lines& lines) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      std::istringstream in(l);
      std::string letter, damage, attacker;
      in >> letter >> damage >> attacker;
      return letter == "D" && attacker == ann_id;
    });
  };
  Lines bea = received("Bea");
  EXPECT_TRUE(find_line(bea, "M Ann performs a Heimlich Maneuver and you are saved!"));
  EXPECT_FALSE(blow_from_ann(bea)) << ::testing::PrintToString(bea);

  ann = exchange("Ann", attack('n', 23, 1, "0"));
  EXPECT_TRUE(find_line(ann, "M PVP is illegal in this area!"));
  EXPECT_FALSE(find_line(ann, "A "));
  bea = received("Bea");
  EXPECT_FALSE(find_line(bea, "D ")) << "saved, and no damage: " << ::testing::PrintToString(bea);

  ann = exchange("Ann", attack('n', 21, merchant, "0"));
  EXPECT_TRUE(find_line(ann, "M Attacking good NPCs is illegal!"));
  EXPECT_FALSE(find_line(ann, "A "));
}

// Kim (a ranger with his bow) kills the rat beside him, which leaves his view and Lou's;
// a blow at the rat two squares away does nothing; an arrow flies five squares, but only
// an arrow he carries.
TEST_F(CombatServer, BlowsShotsAndTheirReach) {
  enter_new("Kim", RANGER, "tester1");
  enter_new("Lou", WARRIOR, "tester2");
  const int next = var("next"), two_away = var("two_away"), five_away = var("five_away");
  ASSERT_GT(next, 0) << server_.log();
  ASSERT_TRUE(shows_creature(last_view(exchange("Lou", "F")), next));

  Lines kim = exchange("Kim", attack('n', 23, next, "8"));
  const std::string* report = find_line(kim, "A 1 ");
  ASSERT_TRUE(report) << server_.log();
  const std::vector<std::string> fields = words(*report);
  ASSERT_EQ(19u, fields.size()) << *report;
  EXPECT_EQ(std::to_string(next), fields[3]);
  EXPECT_EQ("a_rat", fields[5]);
  EXPECT_EQ("23 8 1", fields[6] + " " + fields[7] + " " + fields[8]);
  EXPECT_EQ("N", fields[10]);
  EXPECT_EQ("8", fields[11]);
  EXPECT_FALSE(shows_creature(last_view(kim), next)) << "the views are refreshed after a kill";
  EXPECT_FALSE(shows_creature(last_view(exchange("Kim", "F")), next));
  EXPECT_FALSE(shows_creature(last_view(exchange("Lou", "F")), next));

  kim = exchange("Kim", attack('n', 20, two_away, "8"));
  EXPECT_FALSE(find_line(kim, "A ")) << "a blow reaches the next square only";
  EXPECT_FALSE(find_line(kim, "M Nothing there!"));

  kim = exchange("Kim", attack('r', 27, five_away, "8", "a0"));
  report = find_line(kim, "A ");
  ASSERT_TRUE(report) << server_.log();
  EXPECT_EQ(19u, words(*report).size());
  EXPECT_EQ(std::to_string(five_away), words(*report)[3]);

  kim = exchange("Kim", attack('r', 27, five_away, "8", "b1"));
  EXPECT_FALSE(find_line(kim, "A ")) << "no arrow of his own, no shot";
  EXPECT_TRUE(server_.wait_for_log("player [Kim] shooting with ammo [")) << server_.log();
}

// Only a missile weapon shoots: bare fists asking for a shot at a rat five squares away
// do nothing, a blow reaching the next square only (a bow's shot there hits, above).
TEST_F(CombatServer, FistsDoNotShoot) {
  enter_new("Pat", WARRIOR, "tester1");
  const int five_away = var("five_away");
  ASSERT_GT(five_away, 0) << server_.log();
  for (int i = 0; i < 3; ++i) {
    const Lines pat = exchange("Pat", attack('r', 27, five_away, "0"));
    EXPECT_FALSE(find_line(pat, "A ")) << ::testing::PrintToString(pat);
  }
}

// A glass sword shatters on its first blow that does damage: the removal line names it.
TEST_F(CombatServer, AShatteredWeaponIsNamedAsItGoes) {
  enter_new("Gus", WARRIOR, "tester1");
  const int next = var("next");
  ASSERT_GT(next, 0) << server_.log();
  for (int i = 0; i < 20; ++i) {
    const Lines gus = exchange("Gus", attack('n', 23, next, Item(0xd001).str()));
    if (!find_line(gus, "M Your weapon has shattered!")) continue;
    EXPECT_TRUE(find_line(gus, "J d001 1 0")) << ::testing::PrintToString(gus);
    EXPECT_FALSE(find_line(gus, "J 0 1 0"));
    return;
  }
  ADD_FAILURE() << "twenty blows and the glass held\n" << server_.log();
}

// Max steers a ship: his broadside hits the rat four squares east for 100 (enough to kill
// it) and nothing five squares west; Lou, beside him, sees both shots. A diagonal
// broadside is no broadside.
TEST_F(CombatServer, CannonsReachFourSquaresStraight) {
  enter_new("Max", WARRIOR, "tester1");
  enter_new("Lou", WARRIOR, "tester2");
  const int east = var("four_east");
  ASSERT_GT(east, 0) << server_.log();
  ASSERT_GT(var("five_west"), 0) << server_.log();
  const int max_id = 0;
  const std::string shot = "E " + std::to_string(max_id) + " 22 8 8 0 -1 -1 1";

  Lines max = exchange("Max", "f 1 0");
  EXPECT_TRUE(find_line(max, "E " + std::to_string(max_id) + " 26 8 2 2 -1 -1 1")) << "the hit, at the rat";
  EXPECT_TRUE(find_line(received("Lou"), shot));
  EXPECT_EQ(east, var("died")) << server_.log();

  exchange("Max", "f -1 0");
  EXPECT_TRUE(find_line(received("Lou"), shot)) << "the shot is shown all the same";
  EXPECT_EQ(east, var("died")) << "nothing else died";

  exchange("Max", "f 1 1");
  EXPECT_FALSE(find_line(received("Lou"), "E ")) << "a diagonal fires nothing";
}

}  // namespace
