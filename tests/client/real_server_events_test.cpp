// An event line as the real drelsv sends it: Anna stands near the west edge of the
// Riverlands, the continent of the bundled world whose x wraps (64 cells wide), and points
// at a square across the seam; the world's script answers with a teleport sparkle there
// aimed at her. The client keeps the event on the copy of the map nearest her.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "client/local_player.h"
#include "client/registry/timed_effects.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "common/net/socket.h"
#include "tests/client/real_server_fixture.h"

namespace {

constexpr int CONTINENT = 0, WIDTH = 64, ROW = 27, HER_X = 5, ACROSS_THE_SEAM = 62;
constexpr int TELEPORT_EVENT = 12, TELEPORT_SOUND = 19;

// Anna starts on the continent's grass at (5, 27); a right click makes a teleport event at
// the square clicked, aimed at her, and nothing else.
const char* const SCRIPT = R"(
function new_player(id)
  local p = get_player_ptr(id, false)
  p.map_level = 0
  p.x = 5
  p.y = 27
end

function right_click(id, x, y, level)
  local p = get_player_ptr(id)
  send_event(level, id, x, y, 12, 0, p.x, p.y)
  return 1
end
)";

class RealServerEvents : public RealServer {
 protected:
  RealServerEvents() {
    spit(server_.path("scripts/players.lua"), slurp(server_.path("scripts/players.lua")) + SCRIPT);
    server_.remove_spawners(0);
    sound.observer = [this](const char* what, int which, int) {
      if (std::string(what) == "kind") sounds_.push_back(which);
    };
  }

  // The teleport event of Anna's, once the client holds one.
  static std::optional<MapEvent> her_teleport() {
    for (const MapEvent& e : events)
      if (e.type == TELEPORT_EVENT && e.owner == me.id) return e;
    return std::nullopt;
  }

  std::vector<int> sounds_;
};

TEST_F(RealServerEvents, AnEventAcrossTheContinentsSeamIsKeptBesideThePlayer) {
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;

  std::optional<MapEvent> seen;
  int level_seen = -1, width_seen = 0, her_x = -1;
  input_.action([] {}, [] { return in_game && level_ready && data_ready && inventory_synced; });
  // The server sends events only to players who said they are ready ("+", sent by the
  // main loop once in the game): the click is repeated until the event comes.
  input_.action([&] {
    level_seen = me.map_level;
    width_seen = cmap.width;
    her_x = me.x;
    display_.press_close_button();
  }, [&, polls = 0]() mutable {
    if (polls++ % 200 == 0) net.sckSend("$ %d %d %d 0 0 0", ACROSS_THE_SEAM, ROW, CONTINENT);
    seen = her_teleport();
    return seen.has_value();
  });
  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();

  ASSERT_EQ(CONTINENT, level_seen);
  ASSERT_EQ(WIDTH, width_seen) << "the Riverlands were made another width";
  ASSERT_EQ(HER_X, her_x);
  ASSERT_TRUE(seen.has_value()) << server_.log();
  EXPECT_EQ(ACROSS_THE_SEAM - WIDTH, seen->x) << "on the copy of the map west of her";
  EXPECT_EQ(ROW, seen->y);
  EXPECT_EQ(CONTINENT, seen->level);
  EXPECT_EQ(HER_X, seen->target_x) << "its target on the copy nearest the event";
  EXPECT_EQ(ROW, seen->target_y);
  EXPECT_EQ(0, seen->subtype);
  EXPECT_NE(std::find(sounds_.begin(), sounds_.end(), TELEPORT_SOUND), sounds_.end()) << "the teleport sound";
}

}  // namespace
