#pragma once
// A newcomer's walk down into the Old Well on the real drelsv: the cave filled as a server
// that has run a while finds it, the character set at the foot of the well house's stairs,
// and the position question a walk asks after each step.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "tests/actions/walk_step.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace old_well {

constexpr int LEVEL = 2, STAIRS_X = 4, STAIRS_Y = 3;

// A level loaded when its first player comes starts empty and its spawners fill it over
// minutes: a word of the test's own ("fill the cave") fills them at once. A second word is
// the eyes of a player who goes somewhere: "toward X Y" to a square, "toward ID" after a
// creature, "toward goblin" after the nearest goblin of the cave. It answers "toward here"
// on the square, "toward beside ID" when the creature stands beside him, "toward gone" when
// there is none (dead, or off the level), "toward stuck" when no way leads there, else
// "toward X Y": the first step of a shortest way that keeps off walls, water, lava (tile
// 220), the chasm (221) and other creatures. Before the start.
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

function local_chat(id, text)
  if text == "fill the cave" then kickstart_spawners(2) send_message(id, "cave filled") return end
  local goal = string.match(text, "^toward (.+)$")
  if goal then send_message(id, toward(get_player_ptr(id), goal)) end
end
)lua");
}

inline bool fill(TestClient& player) {
  player.send("T fill the cave");
  for (std::string line; player.receive(line);)
    if (line.find("cave filled") != std::string::npos) return true;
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
