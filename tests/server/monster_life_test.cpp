// Monsters as players meet them on the real server: blows, fear, shots, a pursuit through
// the waystone, a spawner on the Riverlands, and a pet that outlives its owner's session.
// The test's copy of the town has no spawners (no guards or villagers to meddle); a script
// of the test places the new characters, brings their monsters and writes what the test
// must know into the variables file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/directory.h"
#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/scripted_players.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

using scripted::find_line;
using scripted::Lines;
using scripted::starts_with;
using scripted::b222;

const char* const SCRIPT = R"(
-- Where the monster tests' characters wake, and what waits for them.
local places = { Ann = {1, 21, 8}, Bea = {1, 9, 4}, Cat = {1, 21, 8}, Dan = {1, 39, 8}, Eve = {0, 36, 31},
                 Fay = {1, 22, 8} }

local function note(key, value) vars:set_key_in_file(key, tostring(value)) end
local hunter_id

-- Mirela keeps to her stall elsewhere: no creature here but the test's own.
function load_map_001(level, full) end

function new_player(id)
  local p = get_player_ptr(id, false)
  local place = places[p.name]
  if place then
    p.map_level = place[1]
    p.x = place[2]
    p.y = place[3]
  end
end

function spawned_near(m) note("near", m.id) m.immobile = true end
function spawned_seen(m) note("seen", m.id) m.immobile = true end

local function rat(x, y, hp)
  local m = spawn_at(0x210, x, y, 1, false)
  m:set_hp_max(hp)
  return m
end

local function file_there(name)
  local f = io.open(name)
  if f then f:close() os.remove(name) end
  return f ~= nil
end

function post_login(id)
  local p = get_player_ptr(id, false)
  if p.name == "Ann" then
    p:set_dex(1000)  -- dodges a third of the blows that land
    p.hp = 30000     -- and outlives the others
    local wolf = spawn_at(0x211, 23, 8, 1, false)
    wolf:set_hp_max(500)
    note("attacker", wolf.id)
  elseif p.name == "Cat" then
    note("archer", spawn_at(0x22b, 26, 8, 1, false).id)
  elseif p.name == "Dan" then
    -- It hunts him once he is on the level's grid, where it can see him (his right click
    -- on the square (1, -1) sets it on him): a target it cannot see yet it forgets. It
    -- follows for five seconds of the server's time: at its quickest it reaches the
    -- waystone well within them, however slowly a busy machine runs the server.
    local m = rat(41, 10, 500)
    m.speed = 250
    hunter_id = m.id
    note("hunter", m.id)
  elseif p.name == "Eve" then
    local land = get_map_ptr(0)
    land.spawners:add(0, 0x221, 1, 0, 1, 0, 44, 31, 0, 0, "spawned_near")
    land.spawners:add(0, 0x221, 1, 0, 1, 0, 29, 31, 0, 0, "spawned_seen")
  elseif p.name == "Fay" then
    if p.pet_id < 0 and not file_there("no_new_pet") then
      local m = spawn_at(0x211, 23, 8, 1, false)
      set_pet(m, id, "Shadow")
      m:set_hp_max(77)
      m.pet_flags = "x"
    end
    if file_there("swap_now") then note("swapped", swap_pet(id, 1)) end
    note("pet", p.pet_id)
  end
end

-- Bea's rat comes at her right click, once she stands on the grid: a tenth of its
-- health, well under its morale (the hit points it heals while a busy machine runs the
-- server slowly leave it afraid all the same), and set on her, who has just hurt it. Made
-- before, it would decide while it could not see her yet, lose her, and be cornered with
-- nobody to tell.
local function coward(id)
  local m = rat(11, 3, 100)
  m.hp = 10
  m.morale = 0.3
  m.target_id = id
  note("coward", m.id)
end

function right_click(id, x, y, level)
  if x ~= 1 or y ~= -1 then return false end
  local p = get_player_ptr(id, false)
  if p and p.name == "Bea" then
    coward(id)
    return true
  end
  local hunter = hunter_id and get_monster_ptr(hunter_id)
  if hunter then hunter.target_id = id end
  return true
end
)";

bool view_shows(const Lines& lines, int id) {
  for (const std::string& l : lines)
    if (l.size() > 1 && l[0] == 'F' && l.find('\x1e' + b222(id) + " ") != std::string::npos) return true;
  return false;
}

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class MonsterServer : public scripted::ScriptedPlayers {
 protected:
  void SetUp() override {
    use_script("zz_monster_test.lua", SCRIPT, {"attacker", "coward", "archer", "hunter", "near", "seen", "pet", "swapped"});
    // The town without its spawners.
    server_.remove_spawners();
    start();
  }

  TestClient& enter(const std::string& name, const std::string& account, bool create = true) {
    return create ? enter_new(name, 0, account) : enter_with(name, LoginWords::existing(account, account + "-pw", name));
  }
  // A player stands on his level's grid, where monsters look for him, once he has moved:
  // one step east.
  void step_east(const std::string& name, int x, int y) {
    exchange(name, "m " + std::to_string(x + 1) + " " + std::to_string(y) + " 1 " + std::to_string(x) + " " +
                       std::to_string(y) + " 1");
  }
  // What the player receives, gathered until `found` holds or `seconds` of real time have
  // passed; each round first moves the server's clock on by `shift_ms`.
  template <class Found>
  bool wait_for(const std::string& name, Found found, double seconds, int64_t shift_ms = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Lines& seen = seen_;
    seen.clear();
    while (std::chrono::steady_clock::now() < end) {
      if (shift_ms > 0) clock_.advance(shift_ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const Lines got = exchange(name, "");
      seen.insert(seen.end(), got.begin(), got.end());
      if (found(seen)) return true;
    }
    return false;
  }

  ClockShiftControl clock_{server_};
  Lines seen_;  // what the last wait gathered, for the failure messages
};

// A wolf beside Ann bites her: the blows she avoids come back as "D" lines.
TEST_F(MonsterServer, AMonsterBesideAPlayerAttacksHer) {
  enter("Ann", "tester1");
  step_east("Ann", 21, 8);
  ASSERT_GT(var("attacker"), 0) << server_.log();
  const std::string d = "D ";
  EXPECT_TRUE(wait_for("Ann", [&](const Lines& l) { return find_line(l, d) != nullptr; }, 30, 2000))
      << ::testing::PrintToString(seen_) << server_.log();
}

// A rat at a tenth of its health, cornered in the temple's north east corner by Bea: it
// flees in terror, finds nowhere to go, and turns to fight.
TEST_F(MonsterServer, AFrightenedMonsterFleesAndCorneredTurnsToFight) {
  enter("Bea", "tester1");
  step_east("Bea", 9, 4);
  // What the rat says may come with the answer to her click already.
  const Lines clicked = exchange("Bea", "$ 1 -1 1 0 0 1");
  ASSERT_GT(var("coward"), 0) << server_.log();
  const auto said = [&](const Lines& l, const char* line) { return find_line(clicked, line) || find_line(l, line); };
  auto both = [&](const Lines& l) {
    return said(l, "M The rat flees in terror!") && said(l, "M The rat turns to fight!");
  };
  EXPECT_TRUE(wait_for("Bea", both, 30, 2000))
      << ::testing::PrintToString(clicked) << ::testing::PrintToString(seen_) << server_.log();
}

// A goblin archer four squares from Cat shoots at her: the missile event of kind 6 with
// the archer's missile kind 2, from its square to hers.
TEST_F(MonsterServer, AnArcherShootsItsMissilesWithinFiveSquares) {
  enter("Cat", "tester1");
  step_east("Cat", 21, 8);
  const int archer = var("archer");
  ASSERT_GT(archer, 0) << server_.log();
  const std::string shot = "E " + std::to_string(archer) + " 26 8 6 2 22 8 1";
  EXPECT_TRUE(wait_for("Cat", [&](const Lines& l) { return find_line(l, shot) != nullptr; }, 20))
      << ::testing::PrintToString(seen_) << server_.log();
}

// Dan touches the waystone with a rat after him; the rat follows him through it and stands
// beside him on the Riverlands' road.
TEST_F(MonsterServer, AMonsterFollowsAPlayerThroughTheWaystone) {
  enter("Dan", "tester1");
  step_east("Dan", 39, 8);
  const int rat = var("hunter");
  ASSERT_GT(rat, 0) << server_.log();
  exchange("Dan", "$ 1 -1 1 0 0 1");
  const Lines moved = exchange("Dan", "^ k 1");
  ASSERT_TRUE(std::any_of(moved.begin(), moved.end(), [](const std::string& l) { return l.find("The_waystone_hums") != std::string::npos; }))
      << ::testing::PrintToString(moved);
  EXPECT_TRUE(wait_for("Dan", [&](const Lines&) { return view_shows(exchange("Dan", "F"), rat); }, 30))
      << server_.log();
}

// Two spawners of rate 1 on the Riverlands: after a minute the one eight squares from Eve
// makes its creature, the one seven squares from her does not, and not a second earlier.
TEST_F(MonsterServer, AContinentSpawnerRefillsAfterAMinuteUnseen) {
  enter("Eve", "tester1");
  clock_.advance(50000);
  EXPECT_FALSE(wait_for("Eve", [&](const Lines&) { return var("near") > 0; }, 1.5)) << "fifty seconds are not enough";
  EXPECT_TRUE(wait_for("Eve", [&](const Lines&) { return var("near") > 0; }, 20, 2000)) << server_.log();
  EXPECT_EQ(0, var("seen")) << "a player seven squares away sees the square";
}

// Fay's pet, made by a script, is saved in nine lines when she leaves and comes back with
// her, the same; swapped into an empty stable it leaves her without a pet, and swapped
// back it returns.
TEST_F(MonsterServer, APetSurvivesLogoutAndSwapsIntoTheStable) {
  enter("Fay", "tester1");
  ASSERT_GE(var("pet"), 100) << server_.log();
  leave("Fay");
  const std::string file = server_.path("pets/Fay.txt");
  const std::vector<std::string> saved = text_lines(slurp(file));
  ASSERT_EQ(9u, saved.size()) << slurp(file);
  EXPECT_EQ("Shadow", saved[2]);
  EXPECT_TRUE(starts_with(saved[3], "77 77 ")) << saved[3];
  EXPECT_EQ("x", saved[6]);

  enter("Fay", "tester1", false);
  ASSERT_GE(var("pet"), 100) << "back with her";
  leave("Fay");
  const std::vector<std::string> again = text_lines(slurp(file));
  ASSERT_EQ(9u, again.size());
  for (size_t i : {1u, 2u, 3u, 4u, 6u, 7u, 8u}) EXPECT_EQ(saved[i], again[i]) << "line " << i + 1;

  spit(server_.path("swap_now"), "");
  enter("Fay", "tester1", false);
  EXPECT_EQ(0, var("swapped"));
  EXPECT_EQ(-1, var("pet"));
  leave("Fay");
  EXPECT_FALSE(platform::file_exists(file));
  EXPECT_EQ(9u, text_lines(slurp(server_.path("pets/Fay.1.txt"))).size());

  spit(server_.path("swap_now"), "");
  spit(server_.path("no_new_pet"), "");
  enter("Fay", "tester1", false);
  EXPECT_EQ(0, var("swapped"));
  EXPECT_GE(var("pet"), 100);
  EXPECT_TRUE(server_.wait_for_file_gone("pets/Fay.1.txt"));
}

}  // namespace
