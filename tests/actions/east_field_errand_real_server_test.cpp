// Old Tam's errand as a newcomer of each class runs it on the real drelsv of the bundled
// world: beside Tam in Riverford he takes the East Field, walks out by the south gate and
// round the town walls to the field beside the signpost, as the quest's text sends him, and
// back in by the gate,
// while the Riverlands hold wolves and bandits on every square near the errand where their
// spawners could put one. None of them comes at him: the way keeps out of every evil
// creature's reach (the world test of the errand's way says how far), so he reaches the
// field unhurt, whatever his class, and the errand is done.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/id_pool.h"
#include "platform/clock.h"
#include "rules/monster_ai.h"
#include "tests/actions/walk_step.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int TOWN = 1, RIVERLANDS = 0;
constexpr int TAM_X = 16, TAM_Y = 24, BESIDE_TAM_X = 17, BESIDE_TAM_Y = 24;
constexpr int SOUTH_GATE_X = 21, SOUTH_GATE_Y = 29;  // in the town
constexpr int GATE_X = 34, GATE_Y = 22;              // the gate into it, in the Riverlands
constexpr int FIELD_X = 44, FIELD_Y = 17;
constexpr int MOST_STEPS = 60;
// A player holding a direction key walks a step each third of a second or so (the client's
// gate for moves); the walker keeps that pace, and what comes meanwhile is noted.
constexpr int STEP_MS = 350;

// The test's words, slash commands of his (they are no speech, which has a budget a minute):
// "nearest evil" answers how many squares from him the nearest evil
// creature stands; "crowd CODE X Y R" puts a creature of the code, at home there as a
// spawned one is, on every free square of the area (X, Y, radius R) of a spawner where the
// spawner could put one, within CROWD_REACH of the ends of the errand, and answers how many
// such creatures stand there; "toward X Y" answers the first step of a shortest way to (X, Y) on the speaker's
// level ("toward X Y"), "toward here" on the square, "toward stuck" when no way leads there.
// The way keeps off what blocks a walker, water and creatures.
const std::string ERRAND_WORDS = std::string(WALK_STEP_LUA) + R"lua(
local ERRAND_ENDS, CROWD_REACH = {{34, 22}, {44, 17}}, 15

local function passable(map, x, y)
  if x < 0 or y < 0 or x >= map:get_max_x() or y >= map:get_max_y() then return false end
  return map:not_blocked(x, y) ~= 0 and not map:is_wet(x, y)
end

local function near_the_errand(x, y)
  for _, e in ipairs(ERRAND_ENDS) do
    if math.max(math.abs(x - e[1]), math.abs(y - e[2])) <= CROWD_REACH then return true end
  end
  return false
end

local function crowd(level, code, cx, cy, r)
  local map, n = get_map_ptr(level), 0
  for y = cy - r, cy + r do
    for x = cx - r, cx + r do
      if near_the_errand(x, y) then
        if passable(map, x, y) and map:tile_is_opaque(map:get_tile(x, y)) == 0 then
          local m = spawn_at(code, x, y, level, true)
          if m then m.wander_radius = r end
        end
        local s = get_sent_ptr_xyz(x, y, level)
        if s and s.code == code and s.hp > 0 then n = n + 1 end
      end
    end
  end
  return n
end

-- A walker steps onto a way off the level (the town's gate) only when he is headed there.
local function step_toward(p, gx, gy)
  local map = get_map_ptr(p.map_level)
  return walk_step(p, gx, gy, map:get_max_x(), function(x, y)
    return passable(map, x, y) and (map:get_feat_typ(x, y) ~= TRIG_EXIT or (x == gx and y == gy))
  end)
end

-- Squares from him to the nearest evil creature of his level (within REACH_LOOK; beyond it
-- REACH_LOOK + 1).
local REACH_LOOK = 15
local function nearest_evil(p)
  local best = REACH_LOOK + 1
  for y = p.y - REACH_LOOK, p.y + REACH_LOOK do
    for x = p.x - REACH_LOOK, p.x + REACH_LOOK do
      local s = get_sent_ptr_xyz(x, y, p.map_level)
      if s and s.id >= 100 and s.hp > 0 and s:get_align() == ALIGN_EVIL then
        best = math.min(best, math.max(math.abs(x - p.x), math.abs(y - p.y)))
      end
    end
  end
  return best
end

function player_script(id, text)
  local p = get_player_ptr(id)
  if string.match(text, "^nearest evil") then send_message(id, "nearest=" .. nearest_evil(p)) return end
  local code, cx, cy, r = string.match(text, "^crowd (%d+) (%d+) (%d+) (%d+)")
  if code then
    send_message(id, "crowded=" .. crowd(p.map_level, tonumber(code), tonumber(cx), tonumber(cy), tonumber(r)))
    return
  end
  local gx, gy = string.match(text, "^toward (%d+) (%d+)")
  if gx then
    gx, gy = tonumber(gx), tonumber(gy)
    if p.x == gx and p.y == gy then send_message(id, "toward here") return end
    send_message(id, step_toward(p, gx, gy))
  end
end
)lua";

// A spawner of evil creatures on the level, as its feature file holds it ("spawner x y kind
// code rate max area quest", kind 0 one creature, its code in hexadecimal) and
// sdat/monsters.txt says the creature is ('e' its alignment).
struct EvilSpawner {
  int x = 0, y = 0, code = 0, area = 0;
};

std::vector<EvilSpawner> evil_spawners(const ServerHarness& server, int level) {
  std::set<int> evil;
  std::istringstream kinds(slurp(server.path("sdat/monsters.txt")));
  for (std::string line; std::getline(kinds, line);) {
    std::istringstream in(line);
    std::string code, unused, name, alignment;
    if (line.rfind('#', 0) != 0 && in >> code >> unused >> name >> alignment && alignment == "e")
      evil.insert(std::stoi(code, nullptr, 16));
  }
  std::vector<EvilSpawner> out;
  char file[32];
  std::snprintf(file, sizeof file, "smaps/lvl%03d.fea", level);
  std::istringstream features(slurp(server.path(file)));
  for (std::string line; std::getline(features, line);) {
    std::istringstream in(line);
    std::string word, code;
    EvilSpawner s;
    int kind = -1, rate = 0, most = 0;
    if (in >> word >> s.x >> s.y >> kind >> code >> rate >> most >> s.area && word == "spawner" && kind == 0) {
      s.code = std::stoi(code, nullptr, 16);
      if (evil.count(s.code)) out.push_back(s);
    }
  }
  return out;
}

struct Walker {
  const char* name;
  int cls;
};

void PrintTo(const Walker& w, std::ostream* out) { *out << w.name << " (class " << w.cls << ")"; }

class EastFieldErrand : public ::testing::TestWithParam<Walker> {
 protected:
  // One server for every walker: nothing one of them does changes the way of another. The
  // town's guards and folk stay away (one could stand on the gate).
  static void SetUpTestSuite() {
    server_ = new ServerHarness;
    server_->remove_spawners(TOWN);
    spit(server_->path("scripts/zz_east_field_test.lua"), ERRAND_WORDS);
    if (!server_->start_listening()) ADD_FAILURE() << server_->log();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_ || !server_->running()) GTEST_SKIP() << "the server did not start";
  }

  // The newcomer of the class, made as a new player makes him (the class's own kit), then
  // standing beside Old Tam.
  std::unique_ptr<TestClient> newcomer_beside_tam(const Walker& w) {
    const std::string account = "tester" + std::to_string(w.cls + 1);
    auto maker = enter_new(*server_, w.name, account, [&](LoginWords& words) { words.cls = w.cls; });
    if (!maker) return nullptr;
    maker->send("q");
    EXPECT_TRUE(server_->wait_for_log(std::string(w.name) + " (id=")) << server_->log();
    maker.reset();
    const std::string file = server_->path("splayers/" + std::string(w.name) + ".plr");
    std::string text = slurp(file);
    const std::string in_temple = "\nX=7\nY=7\nZ=1\n";
    const size_t at = text.find(in_temple);
    EXPECT_NE(std::string::npos, at) << text;
    if (at == std::string::npos) return nullptr;
    text.replace(at, in_temple.size(),
                 "\nX=" + std::to_string(BESIDE_TAM_X) + "\nY=" + std::to_string(BESIDE_TAM_Y) + "\nZ=1\n");
    spit(file, text);
    return enter_again(*server_, w.name, account);
  }

  // Notes a creature's blow at him, his death and the errand's end.
  void note(const std::string& line) {
    // A blow: "D damage attacker ... hp", the hit points he has left seventh.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() >= 8 && words[0] == "D" && std::stoi(words[2]) >= FIRST_SENTIENT_ID) {
      ++blows_;
      if (std::stoi(words[7]) < 1) died_ = true;
    }
    if (line.find("You have died!") != std::string::npos) died_ = true;
    if (line == "M \x1aQuest \"The East Field\" complete!") done_ = true;
  }
  // The lines up to the first that begins with `head`, each noted; false when none came.
  bool read_to(TestClient& c, const std::string& head, std::string* found = nullptr) {
    for (std::string line; c.receive(line);) {
      note(line);
      if (line.rfind(head, 0) == 0) {
        if (found) *found = line;
        return true;
      }
    }
    return false;
  }
  // Asks where he stands and reads to the answer ("L level x y"); a level he is sent to on
  // the way ("L level") is noted.
  bool where(TestClient& c) {
    c.send("^ i");
    for (std::string line; read_to(c, "L ", &line);) {
      std::istringstream in(line.substr(2));
      int level = -1;
      if (!(in >> level)) return false;
      if (in >> x_ >> y_) {
        level_ = level;
        return true;
      }
      sent_to_ = level;
    }
    return false;
  }
  // Notes how near the nearest evil creature stands to him.
  bool note_nearest_evil(TestClient& c) {
    c.send("T /nearest evil");
    std::string answer;
    if (!read_to(c, "M nearest=", &answer)) return false;
    nearest_evil_ = std::min(nearest_evil_, std::stoi(answer.substr(10)));
    return true;
  }
  // Reads what comes for a step's time.
  void linger(TestClient& c) {
    const int64_t until = platform::now_ms() + STEP_MS;
    std::string line;
    for (int64_t left = STEP_MS; left > 0 && c.receive(line, static_cast<int>(left)); left = until - platform::now_ms())
      note(line);
  }
  // Steps toward (x, y) on his level, at a walker's pace, until he stands there or a step
  // sends him off the level; false when no way leads there or it takes too long.
  bool walk_to(TestClient& c, int x, int y) {
    for (int steps = 0; steps < MOST_STEPS && !died_; ++steps) {
      c.send("T /toward " + std::to_string(x) + " " + std::to_string(y));
      std::string answer;
      if (!read_to(c, "M toward ", &answer)) return false;
      if (answer == "M toward here") return true;
      std::istringstream in(answer.substr(9));
      int nx = 0, ny = 0;
      if (!(in >> nx >> ny)) return false;
      c.send("m " + std::to_string(nx) + " " + std::to_string(ny) + " " + std::to_string(level_) + " " +
             std::to_string(x_) + " " + std::to_string(y_) + " 1");
      if (!where(c)) return false;
      if (sent_to_ >= 0) return true;
      if (!note_nearest_evil(c)) return false;
      linger(c);
    }
    return false;
  }

  static ServerHarness* server_;
  int blows_ = 0, level_ = -1, x_ = -1, y_ = -1;
  int sent_to_ = -1;  // the level a step off the edge sent him to
  int nearest_evil_ = 1 << 20;  // the nearest an evil creature stood to him after a step
  bool died_ = false, done_ = false;
};

ServerHarness* EastFieldErrand::server_ = nullptr;

TEST_P(EastFieldErrand, ANewcomerOfEachClassWalksToTamsFieldAndBackUnhurt) {
  const Walker& w = GetParam();
  auto player = newcomer_beside_tam(w);
  ASSERT_TRUE(player);
  player->send("+");  // in the game, as the client says once it has drawn the first view
  ASSERT_TRUE(where(*player));
  const auto told = [&] {
    return w.name + std::string(" on level ") + std::to_string(level_) + " at " + std::to_string(x_) + "," +
           std::to_string(y_) + (died_ ? ", dead," : "") + " after " + std::to_string(blows_) + " blows\n" +
           server_->log();
  };

  // Tam is greeted and asked for his field.
  player->send("t " + std::to_string(TAM_X) + " " + std::to_string(TAM_Y) + " 0 0");
  std::string box;
  ASSERT_TRUE(read_to(*player, "T ", &box)) << told();
  player->send("T\x1f" + box.substr(2) + "\x1f" "field");
  ASSERT_TRUE(read_to(*player, "M \x1aQuest \"The East Field\" ordained!")) << told();

  // Out by the south gate: the town's edge sends him to the Riverlands.
  ASSERT_TRUE(walk_to(*player, SOUTH_GATE_X, SOUTH_GATE_Y)) << told();
  ASSERT_EQ(RIVERLANDS, sent_to_) << told();
  sent_to_ = -1;
  player->send("^ f " + std::to_string(RIVERLANDS));
  ASSERT_TRUE(read_to(*player, "K ")) << told();
  ASSERT_TRUE(where(*player)) << told();
  ASSERT_EQ(RIVERLANDS, level_) << told();

  // The worst the Riverlands' spawners can do: an evil creature on every square near the
  // errand where one of them could put one.
  int crowd = 0;
  for (const EvilSpawner& s : evil_spawners(*server_, RIVERLANDS)) {
    player->send("T /crowd " + std::to_string(s.code) + " " + std::to_string(s.x) + " " + std::to_string(s.y) + " " +
                 std::to_string(s.area));
    std::string crowded;
    ASSERT_TRUE(read_to(*player, "M crowded=", &crowded)) << told();
    crowd += std::stoi(crowded.substr(10));
  }
  EXPECT_GE(crowd, 2) << "no wolves nor bandits near the errand";

  // Round the walls to the field by the signpost: the step onto it ends the errand.
  ASSERT_TRUE(walk_to(*player, FIELD_X, FIELD_Y)) << told();
  EXPECT_TRUE(done_) << told();
  // And home the way he came: the step onto the gate sends him into the town.
  ASSERT_TRUE(walk_to(*player, GATE_X, GATE_Y)) << told();
  ASSERT_EQ(TOWN, sent_to_) << told();
  player->send("^ f " + std::to_string(TOWN));
  ASSERT_TRUE(read_to(*player, "K ")) << told();
  ASSERT_TRUE(where(*player)) << told();
  EXPECT_EQ(TOWN, level_) << told();
  EXPECT_GT(nearest_evil_, TARGET_SEARCH_RADIUS) << "an evil creature had him within its reach\n" << told();
  EXPECT_FALSE(died_) << told();
  EXPECT_EQ(0, blows_) << "a creature came at him on the errand\n" << told();
  player->send("q");
  EXPECT_TRUE(server_->wait_for_log_count(std::string(w.name) + " (id=", 2)) << told();
}

INSTANTIATE_TEST_SUITE_P(EveryClass, EastFieldErrand,
                         ::testing::Values(Walker{"Wardell", 0}, Walker{"Mirren", 1}, Walker{"Rooke", 2},
                                           Walker{"Fennick", 3}),
                         [](const ::testing::TestParamInfo<Walker>& info) { return std::string(info.param.name); });

}  // namespace
