// A character made on the client's creation form, run as a user runs it with "-c" against
// the real drelsv, while another player stands on the temple's start square: the client
// asks where he stands and answers with "^ f" as it always does, and he starts on a free
// floor square of the temple beside the other, stays there and is saved there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "client/keys.h"
#include "client/local_player.h"
#include "client/start_flags.h"
#include "tests/client/real_server_fixture.h"
#include "tests/common/temp_dir.h"
#include "tests/server/bounce_wait.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/test_client.h"

// A namespace of its own: the file shares its batch with others that name their keys and
// squares alike.
namespace real_server_start {
namespace {

constexpr int TOWN = 1;

// Keys as the library reports them: the scancode times 256 plus the character.
int letter_key(char c) { return ((((c | 0x20) - 'a') + scan::A) << 8) | c; }
constexpr int ENTER_KEY = (scan::ENTER << 8) | '\r';

// The value of "KEY=" in a player file, "" when missing.
std::string field(const std::string& file_text, const std::string& key) {
  const size_t at = file_text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 2;
  return file_text.substr(from, file_text.find('\n', from) - from);
}

// The temple's floor, as the level's text draws it: stone inside its walls, x 3 to 11 and
// y 3 to 8, but the altar (7, 4).
bool temple_floor(int x, int y) { return x >= 3 && x <= 11 && y >= 3 && y <= 8 && !(x == 7 && y == 4); }

TEST_F(RealServer, ANewCharacterMadeBesideAnotherStartsOnAFreeFloorSquare) {
  ClockShiftControl clock(server_);
  server_.remove_spawners(TOWN);
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  // Anna of tester2 on the start square; Vera and Wes on the road, where Wes steps onto
  // Vera's square to show when a bounce due from the client's arrival would have come.
  std::unique_ptr<TestClient> anna = enter_new(server_, "Anna", "tester2");
  ASSERT_EQ("L 1 7 7", ask_position(*anna));
  std::unique_ptr<TestClient> vera = enter_at(server_, "Vera", 4, 20, 8);
  std::unique_ptr<TestClient> wes = enter_at(server_, "Wes", 5, 20, 9);

  // The form opens on the name; Enter walks its fields to the end and makes him, of
  // tester1 (the settings' account and the password they keep).
  set_client_setting(server_.dir(), "savepasswd", "1");
  for (char c : std::string("Bert")) input_.key(letter_key(c));
  for (int field_left = 0; field_left < 7; ++field_left) input_.key(ENTER_KEY);
  int client_x = -1, client_y = -1;
  std::string sent_back;
  const ScriptedInput::Condition joined = when_server_logged("Bert has joined the game");
  input_.action(
      [&] {
        client_x = me.x;
        client_y = me.y;
        sent_back = bounce_back(clock, *wes, TOWN, 20, 9, 20, 8);
        display_.press_close_button();
      },
      [this, joined]() mutable {
        const auto& said = display_.messages;
        return in_game && joined() &&
               std::any_of(said.begin(), said.end(), [](const std::string& m) { return m.rfind("Entering ", 0) == 0; });
      });

  EXPECT_EQ(0, run_client(server_.dir(), {"-c"})) << display_.transcript();
  EXPECT_EQ("20 9", sent_back) << server_.log();
  ASSERT_TRUE(server_.wait_for_log("Bert (id=3, ip=127.0.0.0, ac=tester1, lvl=1) quit/removed")) << server_.log();
  const std::string saved = slurp(server_.path("splayers/Bert.plr"));
  const int x = std::atoi(field(saved, "X").c_str()), y = std::atoi(field(saved, "Y").c_str());
  EXPECT_EQ("1", field(saved, "Z")) << saved;
  EXPECT_TRUE(temple_floor(x, y)) << x << "," << y;
  EXPECT_NE(std::make_pair(7, 7), std::make_pair(x, y)) << "Anna stands there";
  EXPECT_EQ(std::make_pair(client_x, client_y), std::make_pair(x, y)) << "where the client was put";
  EXPECT_EQ("L 1 7 7", ask_position(*anna));
}

}  // namespace
}  // namespace real_server_start
