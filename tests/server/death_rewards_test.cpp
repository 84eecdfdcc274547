// Deaths and rewards on the real server, as players meet them: a monster's bite that kills,
// the corpse, the way back; permanent death with its ghost, scoreboard and stones; a kill
// with its loot and levels. The test's script answers a right-click ("$") on the squares
// of column 0 with what the test asks for: a wolf's bite, a vision of death, a goblin.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/scripted_players.h"

namespace {

using namespace scripted;

const char* const SCRIPT = R"(
-- What a right-click on a square of column 0 brings the player who clicks.
local function note(key, m) vars:set_key_in_file(key, tostring(m.id)) end

function right_click(id, x, y, level)
  if x ~= 0 then return 0 end
  local p = get_player_ptr(id, false)
  if y == 0 then
    local wolf = spawn_near(0x211, p.x, p.y, p.map_level, false)
    note("wolf", wolf)
    hurt(id, 1000, "bite", wolf.id)
  elseif y == 1 then
    send_death_vision(id, "a_vision")
  elseif y == 2 then
    p.weapon = Item(0)
    local goblin = spawn_at(0x213, p.x + 1, p.y, p.map_level, false)
    goblin.hp = 1
    goblin.xp_kill = 250
    goblin:give_item(Item(0x100), 7, 1)
    note("goblin", goblin)
  else
    return 0
  end
  return 1
end
)";

// A pile's entry in a view line: its top item and how many records it holds (a neutral
// object without light: light + 2 = 1, the count from bit 4, alignment 'n' (2) from bit 11).
std::string pile_entry(int code, int x, int y, int count) {
  return '\x1e' + b222(-1) + " " + b222(code) + " " + b222(x) + " " + b222(y) + " " + b222(1 | (count << 4) | (2 << 11));
}

int field(const std::string& line, size_t n) {
  std::istringstream in(line);
  std::string word;
  for (size_t i = 0; i <= n && in >> word; ++i) {
  }
  return std::stoi(word);
}

class DeathsOnTheServer : public ScriptedPlayers {
 protected:
  void SetUp() override { use_script("zz_death_test.lua", SCRIPT, {"wolf", "goblin"}); }
  // A character at (x, 20) of the town.
  TestClient& enter(const std::string& name, int account, int x, const std::function<void(std::string&)>& edit = {}) {
    return ScriptedPlayers::enter(name, account, x, 20, edit);
  }
  Lines click(const std::string& name, int y) { return exchange(name, "$ 0 " + std::to_string(y) + " 1 0 0 0"); }
  static std::function<void(std::string&)> at_level(int level) {
    return [level](std::string& text) {
      const size_t at = text.find("\nLVL=1\n");
      if (at != std::string::npos) text.replace(at, 7, "\nLVL=" + std::to_string(level) + "\n");
    };
  }
};

// A wolf's bite kills: the "D" line, the corpse on his square, the hint of a first-level
// character; a vision of death on the dead adds a "D" line and nothing else; the resurrect
// request brings him back.
TEST_F(DeathsOnTheServer, AKillingBiteTheCorpseAndTheWayBack) {
  start();
  enter("Dee", 1, 10);
  Lines got = click("Dee", 0);
  const std::string* report = find_line(got, "D ");
  ASSERT_TRUE(report) << ::testing::PrintToString(got) << server_.log();
  EXPECT_EQ(var("wolf"), field(*report, 2)) << *report;
  EXPECT_LE(field(*report, 7), 0) << "hit points";
  EXPECT_TRUE(find_line(got, "M \x13You have died! Press Alt-F1 to resurrect."));
  EXPECT_TRUE(contains(last_view(exchange("Dee", "F")), pile_entry(0x10a, 10, 20, 1)));

  got = click("Dee", 1);
  EXPECT_TRUE(find_line(got, "M Death vision!"));
  EXPECT_EQ(1, count_starting(got, "D "));
  EXPECT_FALSE(find_line(got, "M \x13You have died!"));
  const std::string view = last_view(exchange("Dee", "F"));
  EXPECT_TRUE(contains(view, pile_entry(0x10a, 10, 20, 1))) << "one corpse";

  got = exchange("Dee", "^ d");
  EXPECT_TRUE(find_line(got, "r")) << ::testing::PrintToString(got);
}

// Permanent death: without a stone the character is gone ("Q", his ghost where he fell,
// his merchant taken from the world and from the merchants' file at the next save, his
// file deleted when he leaves), remembered on the scoreboard from level 25; an
// unbreakable stone saves its bearer every time. (The bearer, just out of a fight, would
// not leave at once: his file is not looked at.)
TEST_F(DeathsOnTheServer, PermanentDeath) {
  server_.set_setting("permanent_death", "1");
  const std::string merchants = server_.path("etc/plyrmerchs.txt");
  spit(merchants, slurp(merchants) + "PMERCH 21d 11 21 1 Pam name=Pam's_gear inv=177x1@3:\n"
                                     "PMERCH 21d 12 21 1 Lou name=Lou's_gear inv=177x1@3:\n");
  // A name that owns a merchant is made only by the account linked to it.
  const std::string accounts = server_.path("etc/accounts.txt");
  spit(accounts, slurp(accounts) + "tester2:Lou\ntester1:Pam\n");
  start();
  enter("Lou", 2, 13);
  enter("Pam", 1, 10, at_level(25));
  Lines got = click("Pam", 0);
  EXPECT_TRUE(find_line(got, "Q")) << ::testing::PrintToString(got) << server_.log();
  bool ghost_seen = false;
  for (const std::string& l : exchange("Lou", "F")) ghost_seen = ghost_seen || (starts_with(l, "i\t") && contains(l, "Pam's ghost"));
  EXPECT_TRUE(ghost_seen);
  // A newcomer's first view names the merchants about him: Lou's, no longer Pam's.
  {
    auto newcomer = enter_at(server_, "Wyn", 5, 12, 20);
    ASSERT_TRUE(newcomer);
    newcomer->send("+");
    newcomer->send("E seen");
    std::string names;
    for (const std::string& l : newcomer->receive_until("M \x17Wyn seen"))
      if (starts_with(l, "i\t")) names += l + "\n";
    EXPECT_TRUE(contains(names, "Lou's gear")) << names;
    EXPECT_FALSE(contains(names, "Pam's gear")) << names;
  }
  const std::string board = slurp(server_.path("etc/scoreboard.txt"));
  EXPECT_TRUE(contains(board, "::Pam::0::25::")) << board;
  leave("Pam");
  EXPECT_FALSE(std::filesystem::exists(file_of("Pam")));

  enter("Tim", 3, 16, at_level(24));
  EXPECT_TRUE(find_line(click("Tim", 0), "Q"));
  leave("Tim");
  EXPECT_EQ(board, slurp(server_.path("etc/scoreboard.txt"))) << "level 24 is not remembered";

  enter("Una", 4, 19, [](std::string& text) { text += "ITEM=1000e179 1\n"; });
  for (int death = 0; death < 2; ++death) {
    SCOPED_TRACE(death);
    got = click("Una", 0);
    EXPECT_TRUE(find_line(got, "M Permanent death saved by a resurrection stone!")) << ::testing::PrintToString(got);
    EXPECT_FALSE(find_line(got, "Q"));
    EXPECT_TRUE(find_line(exchange("Una", "^ d"), "r"));
  }
  ASSERT_EQ(0, server_.stop(SIGTERM)) << server_.log();
  const std::string saved = slurp(merchants);
  EXPECT_EQ(std::string::npos, saved.find(" Pam name=")) << saved;
  EXPECT_NE(std::string::npos, saved.find(" Lou name=Lou's_gear ")) << saved;
}

// A kill: the goblin's purse on its square for the killer, and enough experience for a
// level, or, with level-up points and fast levelling, the points and no level.
class KillsOnTheServer : public DeathsOnTheServer {
 protected:
  // Strikes the goblin beside him until it dies; what the blows brought.
  Lines kill_goblin(const std::string& name, int x) {
    click(name, 2);
    const std::string line = "a n " + std::to_string(x + 1) + " 20 1 " + std::to_string(var("goblin")) + " 0 0 0";
    Lines all;
    for (int blow = 0; blow < 30; ++blow) {
      const Lines got = exchange(name, line);
      all.insert(all.end(), got.begin(), got.end());
      if (find_line(got, "A 1 ")) break;
    }
    return all;
  }
};

TEST_F(KillsOnTheServer, LootAndALevel) {
  start();
  enter("Kim", 1, 10);
  const Lines got = kill_goblin("Kim", 10);
  ASSERT_TRUE(find_line(got, "A 1 ")) << ::testing::PrintToString(got) << server_.log();
  size_t level = got.size(), stats = got.size();
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == "M \x12You have reached level 2!") level = i;
    if (starts_with(got[i], "H ") && i > level) stats = std::min(stats, i);
  }
  ASSERT_LT(level, got.size()) << ::testing::PrintToString(got);
  EXPECT_LT(stats, got.size()) << "the stats line follows";
  EXPECT_TRUE(find_line(exchange("Kim", "g 11 20 1 0"), "I 100 7 ")) << "the goblin's purse";
}

TEST_F(KillsOnTheServer, LevelUpPointsWithFastLevelling) {
  server_.set_setting("level_up_orbs", "2");
  server_.set_setting("fast_level_up", "1");
  start();
  enter("Kit", 1, 10);
  const Lines got = kill_goblin("Kit", 10);
  ASSERT_TRUE(find_line(got, "A 1 ")) << ::testing::PrintToString(got) << server_.log();
  EXPECT_TRUE(find_line(got, "X 1 2")) << ::testing::PrintToString(got);
  EXPECT_FALSE(find_line(got, "M \x12You have reached level"));
}

}  // namespace
