// Kill records on the real server with its database: a player's kill is counted and stored
// when he leaves; when he dies for good, his records go. The test's script answers a
// right-click on square (0, 2) with a goblin beside the player and on (0, 0) with a wolf's
// fatal bite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/database/server_with_database.h"

namespace {

const char* const SCRIPT = R"(
function right_click(id, x, y, level)
  if x ~= 0 then return 0 end
  local p = get_player_ptr(id, false)
  if y == 2 then
    p.weapon = Item(0)
    local goblin = spawn_at(0x213, p.x + 1, p.y, p.map_level, false)
    goblin.hp = 1
    vars:set_key_in_file("goblin", tostring(goblin.id))
  elseif y == 0 then
    local wolf = spawn_near(0x211, p.x, p.y, p.map_level, false)
    hurt(id, 1000, "bite", wolf.id)
  end
  return 1
end
)";

int var(const ServerHarness& server, const std::string& key) {
  // The key's line may be the file's first.
  const std::string text = "\n" + slurp(server.path("etc/vars.txt"));
  const size_t at = text.find("\n" + key + "=");
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size() + 2));
}

TEST_F(ServerWithDatabase, AKillIsStoredAndADeathForGoodForgetsIt) {
  server.set_setting("permanent_death", "1");
  spit(server.path("scripts/zz_kills_test.lua"), SCRIPT);
  spit(server.path("etc/vars.txt"), slurp(server.path("etc/vars.txt")) + "\ngoblin=0\n");
  use_clock_shift();
  ASSERT_TRUE(server.start_listening()) << server.log();
  {
    TestClient kim;
    ASSERT_TRUE(enter(kim, new_warrior("tester1", "tester1-pw", "Kim")));
    kim.send("$ 0 2 1 0 0 0");
    ASSERT_TRUE(server.wait_for_log("Kim has joined the game"));
    // New characters wake at the temple's bind point, (7, 7).
    for (int blow = 0; blow < 30 && var(server, "goblin") <= 0; ++blow) platform::sleep_ms(20);
    const std::string attack = "a n 8 7 1 " + std::to_string(var(server, "goblin")) + " 0 0 0";
    bool killed = false;
    for (int blow = 0; blow < 30 && !killed; ++blow) {
      kim.send(attack);
      kim.send("E mark");
      std::vector<std::string> seen;
      wait_for_line(kim, "M \x17Kim mark", 5000, &seen);
      for (const std::string& line : seen) killed = killed || line.rfind("A 1 ", 0) == 0;
    }
    ASSERT_TRUE(killed) << server.log();
    kim.send("q");
    std::string line;
    while (kim.receive(line, 5000)) {
    }
    ASSERT_TRUE(kim.closed()) << "the server lets him go";
  }
  // He left in a fight: he stays ten seconds before he is removed and his kills are
  // written. The player timer counts one second per pass of the loop, however far the
  // clock jumped; a busy machine may run fewer passes than the test sleeps, so the clock
  // goes on until he is gone.
  const auto removed = [this] {
    const std::string log = server.log();
    for (size_t at = log.find("Kim (id="); at != std::string::npos; at = log.find("Kim (id=", at + 1))
      if (log.substr(at, log.find('\n', at) - at).find("quit/removed") != std::string::npos) return true;
    return false;
  };
  for (int second = 0; second < 12 || (second < 400 && !removed()); ++second) {
    advance_clock(1000);
    platform::sleep_ms(30);
  }
  ASSERT_TRUE(removed()) << server.log();
  EXPECT_TRUE(wait_for_value("select count from kills where name='Kim' and code=531 and killName='goblin' and server='T1'",
                             "1"))
      << server.log();

  TestClient again;
  ASSERT_TRUE(enter(again, LoginWords::existing("tester1", "tester1-pw", "Kim")));
  again.send("$ 0 0 1 0 0 0");
  EXPECT_TRUE(wait_for_line(again, "Q")) << server.log();
  EXPECT_TRUE(wait_for_value("select count(*) from kills where name='Kim'", "0")) << server.log();
}

}  // namespace
