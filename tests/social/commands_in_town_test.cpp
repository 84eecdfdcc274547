// Slash commands inside the test process, on the bundled town, where a test needs to place
// players on chosen squares and levels, fix the random stream or hold a slot that is
// connected but not yet in the game: who sees a dice roll, and whispers to such a slot.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "common/id_pool.h"
#include "platform/random.h"
#include "server/dispatcher.h"
#include "social/commands.h"
#include "tests/server/in_process_world.h"
#include "tests/server/session_fixture.h"
#include "tests/server/test_client.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

using Lines = std::deque<std::string>;

class CommandsInTown : public SessionTest {
 protected:
  static constexpr const char* MARK = "#end of test lines";

  // The player of the slot in the game (ready) at (x, y) of the town, his client connected.
  Player& join(int slot, const std::string& name, int x, int y) {
    clients_[static_cast<size_t>(slot)] = connect_to_slot(net, slot);
    return InProcessWorld::place_player(slot, name, x, y);
  }
  // Takes him off the town to the same square of another level.
  void move_to_level(int slot, int level) {
    Player& p = player_table[slot];
    if (SMap* town = get_loaded_map(TOWN)) town->remove_sent_data(&p);
    p.map_level = static_cast<short>(level);
  }
  // Everything the slot's client has received since the last call.
  Lines lines(int slot) {
    net.sckSend(slot, MARK);
    return clients_[static_cast<size_t>(slot)]->receive_until(MARK);
  }
  // The chat line "T <text>" from the player, as the dispatcher hands it on.
  static void type(int slot, const std::string& text) { process_packet(slot, "T " + text); }
  // A roll from a seeded stream, so that a failing run can be repeated.
  static void roll(int slot, uint32_t seed) {
    platform::seed_random(seed);
    do_command(slot, "roll");
  }

  std::array<std::unique_ptr<TestClient>, MAX_PLAYERS> clients_;
};

// The roll line the roller got ("M /roll " first), checked for its form and its number's
// range; "" when it has neither. (The number itself is not foretold from the seed: every
// line the server sends, the echo first, draws its key from the same stream.)
std::string roll_line(const Lines& got, const std::string& name) {
  const std::string head = std::string("M \x12") + name + " rolls a ";
  if (got.size() != 2 || got[0] != "M /roll " || got[1].rfind(head, 0) != 0 || got[1].back() != '.') return "";
  const int n = std::atoi(got[1].c_str() + head.size());
  return n >= 1 && n <= 100 && got[1] == head + std::to_string(n) + "." ? got[1] : "";
}

TEST_F(CommandsInTown, ARollIsSeenWithinFifteenSquaresOnTheLevelAndByThePartyThere) {
  join(0, "Anna", 10, 10);
  // Who stands where, and whether he sees it.
  const struct {
    const char* name;
    int x, y;
    bool elsewhere;  // on another level
    bool party;
    bool sees;
  } others[] = {
      {"Bert", 25, 10, false, false, true},  // 15 squares east: just in sight
      {"Carl", 21, 21, false, false, false},  // 11 and 11: 15.56 squares
      {"Dora", 10, 26, false, false, false},  // 16 squares south
  };
  int slot = 1;
  for (const auto& o : others) join(slot++, o.name, o.x, o.y);
  // A party member far off on the level sees it; one on another level does not.
  Player& erin = join(4, "Erin", 28, 28);
  erin.party = player_table[0].party = 12;
  for (int i = 0; i < MAX_PLAYERS; ++i) lines(i);
  roll(0, 4242);
  const Lines got = lines(0);
  const std::string seen = roll_line(got, "Anna");
  ASSERT_NE("", seen) << testing::PrintToString(got);
  slot = 1;
  for (const auto& o : others) EXPECT_EQ(o.sees ? Lines{seen} : Lines{}, lines(slot++)) << o.name;
  EXPECT_EQ(Lines{seen}, lines(4)) << "the party member";

  move_to_level(4, 2);
  move_to_level(1, 2);  // Bert: the same square on another level
  type(0, "/roll");
  EXPECT_EQ(2u, lines(0).size());
  EXPECT_EQ(Lines{}, lines(4)) << "the party member on another level";
  EXPECT_EQ(Lines{}, lines(1)) << "in range, on another level";
}

TEST_F(CommandsInTown, APlayerAloneSeesOnlyHisOwnRoll) {
  join(0, "Anna", 10, 10);
  join(1, "Bert", 12, 10);
  move_to_level(1, 2);
  lines(0);
  lines(1);
  roll(0, 7);
  const Lines got = lines(0);
  EXPECT_NE("", roll_line(got, "Anna")) << testing::PrintToString(got);
  EXPECT_EQ(Lines{}, lines(1));
}

TEST_F(CommandsInTown, AWhisperFindsOnlyPlayersInTheGame) {
  join(0, "Anna", 10, 10);
  // Carl's slot is connected and holds his name, but he has not entered the game.
  Player& carl = join(1, "Carl", 12, 10);
  carl.in_use = carl.entered = false;
  lines(0);
  lines(1);
  type(0, "/msg Carl hello");
  EXPECT_EQ((Lines{"M /msg Carl hello", "M Recipient not found!"}), lines(0));
  EXPECT_EQ(Lines{}, lines(1));
  // In the game, he hears it (the name exactly, capitals counting).
  carl.in_use = carl.entered = true;
  type(0, "/msg carl hello");
  EXPECT_EQ((Lines{"M /msg carl hello", "M Recipient not found!"}), lines(0));
  type(0, "/whisper Carl hello");
  EXPECT_EQ((Lines{"M /whisper Carl hello", "M Message sent to Carl!", "W1Anna (whisper): hello"}), lines(0));
  EXPECT_EQ((Lines{std::string("W Anna \x16") + "hello"}), lines(1));
}

}  // namespace
