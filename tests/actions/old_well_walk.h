#pragma once
// A newcomer's walk down into the Old Well on the real drelsv: the cave filled as a server
// that has run a while finds it, the character set at the foot of the well house's stairs,
// and the position question a walk asks after each step.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "tests/actions/walk_step.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace old_well {

constexpr int LEVEL = 2, STAIRS_X = 4, STAIRS_Y = 3;

// A level loaded when its first player comes starts empty and its spawners fill it over
// minutes: a word of the test's own ("fill the cave") fills them at once. One creature a
// spawner makes in the server's boss_rarity is a boss (twice the hit points, one more die of
// damage), which kills a newcomer about one time in two; the walks hold their bound against
// the cave's own creatures, so the word sends each boss away (its time runs out at the
// creatures' next tick) and answers "cave bosses ID ...", and fill() asks again once they
// have left, until the answer is "cave filled". A second word is the eyes of a player who
// goes somewhere: "toward X Y" to a square, "toward ID" after a creature, "toward goblin"
// after the nearest goblin of the cave. It answers "toward here" on the square, "toward
// beside ID" when the creature stands beside him, "toward gone" when there is none (dead,
// or off the level), "toward stuck" when no way leads there, else "toward X Y": the first
// step of a shortest way that keeps off walls, water, lava (tile 220), the chasm (221) and
// other creatures. The words are commands ("T /fill the cave", "T /toward 22 16"), not
// speech: a walk asks its way up to fifty times a minute, and what a player says past his
// budget of speech reaches no one, the scripts included, for the rest of the minute. Before
// the start.
inline void add_filling_word(ServerHarness& server) {
  spit(server.path("scripts/zz_old_well_test.lua"), std::string(WALK_STEP_LUA) + R"lua(
local GOBLIN, WIDTH, HEIGHT = 0x213, 40, 28

local function passable(map, x, y)
  if x < 0 or y < 0 or x >= WIDTH or y >= HEIGHT then return false end
  local tile = map:get_tile(x, y)
  return map:tile_is_opaque(tile) == 0 and tile ~= 220 and tile ~= 221 and not map:is_wet(x, y)
end

local function step_toward(p, gx, gy)
  local map = get_map_ptr(2)
  return walk_step(p, gx, gy, WIDTH, function(x, y) return passable(map, x, y) and get_sent_ptr_xyz(x, y, 2) == nil end)
end

local function nearest_goblin(p)
  local best, found
  for y = 0, HEIGHT - 1 do
    for x = 0, WIDTH - 1 do
      local s = get_sent_ptr_xyz(x, y, 2)
      if s and s.code == GOBLIN and s.hp > 0 then
        local d = (s.x - p.x) ^ 2 + (s.y - p.y) ^ 2
        if best == nil or d < best then best, found = d, s end
      end
    end
  end
  return found
end

local function toward(p, goal)
  local gx, gy = string.match(goal, "^(%d+) (%d+)$")
  if gx then
    gx, gy = tonumber(gx), tonumber(gy)
    if p.x == gx and p.y == gy then return "toward here" end
    return step_toward(p, gx, gy)
  end
  local foe
  if goal == "goblin" then foe = nearest_goblin(p) else foe = get_sent_ptr(tonumber(goal) or -1) end
  if foe == nil or foe.hp < 1 or foe.map_level ~= 2 then return "toward gone" end
  if math.abs(foe.x - p.x) <= 1 and math.abs(foe.y - p.y) <= 1 then return "toward beside " .. foe.id end
  return step_toward(p, foe.x, foe.y)
end

local function send_bosses_away()
  local map, leaving = get_map_ptr(2), {}
  for y = 0, HEIGHT - 1 do
    for x = 0, WIDTH - 1 do
      local m = map:get_mon_ptr(x, y)
      if m and m.boss then
        m.time_alive = 0
        leaving[#leaving + 1] = m.id
      end
    end
  end
  return table.concat(leaving, " ")
end

local world_words = player_script
function player_script(id, text)
  if text == "fill the cave" then
    kickstart_spawners(2)
    local bosses = send_bosses_away()
    send_message(id, bosses == "" and "cave filled" or "cave bosses " .. bosses)
    return
  end
  local goal = string.match(text, "^toward (.+)$")
  if not goal then return world_words(id, text) end
  send_message(id, toward(get_player_ptr(id), goal))
end
)lua");
}

// A fill makes a boss of each new creature one time in boss_rarity (40): ten fills that
// each make one do not happen unless something is wrong.
constexpr int MAX_FILLS = 10;

// A boss sent away is gone when the client is told to forget it ("j ID").
inline bool fill(TestClient& player) {
  for (int fills = 0; fills < MAX_FILLS; ++fills) {
    player.send("T /fill the cave");
    std::set<std::string> leaving;
    bool left = false;
    for (std::string line; !left && player.receive(line);) {
      if (line == "M cave filled") return true;
      if (line.rfind("M cave bosses ", 0) == 0) {
        std::istringstream ids(line.substr(14));
        for (std::string id; ids >> id;) leaving.insert(id);
      } else if (line.rfind("j ", 0) == 0 && leaving.erase(line.substr(2)) == 1) {
        left = leaving.empty();
      }
    }
    if (!left) return false;
  }
  return false;
}

// The saved character, who stood where a new one starts (the temple), stands on (x, y) of
// the Old Well.
inline ::testing::AssertionResult put_at(std::string& player_file, int x, int y) {
  const std::string in_town = "\nX=7\nY=7\nZ=1\n";
  const size_t at = player_file.find(in_town);
  if (at == std::string::npos) return ::testing::AssertionFailure() << "not in the temple:\n" << player_file;
  player_file.replace(at, in_town.size(),
                      "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\nZ=" + std::to_string(LEVEL) + "\n");
  return ::testing::AssertionSuccess();
}

// ... at the foot of the stairs, as one who came down them.
inline ::testing::AssertionResult put_at_the_stairs(std::string& player_file) {
  return put_at(player_file, STAIRS_X, STAIRS_Y);
}

// Asks where he stands and reads to the answer, handing every line on the way to `note`.
inline bool read_to_position(TestClient& c, const std::function<void(const std::string&)>& note, int& level,
                             int& x, int& y) {
  c.send("^ i");
  for (std::string line; c.receive(line);) {
    note(line);
    if (line.rfind("L ", 0) == 0) {
      std::istringstream in(line.substr(2));
      in >> level >> x >> y;
      return true;
    }
  }
  return false;
}

}  // namespace old_well
