// The party panel through the real server: three players whose party a script sets, the
// "p" lines a member's state sends the others, leaving from a script, and the lone member
// whose party is disbanded when he comes back alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "tests/social/social_server.h"

namespace {

using talk::Lines;

// Appended after the reporting hook: "/script do <chunk>" runs the chunk.
constexpr const char* CHUNK_RUNNER = R"(
local hook_before_chunks = player_script
function player_script(id, text)
  if string.sub(text, 1, 3) == "do " then
    local chunk = loadstring(string.sub(text, 4))
    if chunk then chunk() end
    return
  end
  hook_before_chunks(id, text)
end
)";

class PartyPanel : public SocialServer {
 protected:
  void SetUp() override {
    prepare(true);
    const std::string hooks = server_.path("scripts/players.lua");
    spit(hooks, slurp(hooks) + CHUNK_RUNNER);
    ASSERT_TRUE(server_.start_listening()) << server_.log();
    enter("Anna", "tester1");
    enter("Bert", "tester2");
    enter("Carl", "tester3");
  }
  // Anna runs the chunk; what it brought her.
  Lines run(const std::string& chunk) { return lines_of(talk::say(client("Anna"), "Anna", "T /script do " + chunk)); }
  // What the player received since his last line: the messages and the party lines.
  Lines got(const std::string& name) { return lines_of(talk::heard(client(name), name)); }
  static Lines lines_of(const Lines& raw) {
    Lines out = talk::replies(raw);
    for (const std::string& l : raw)
      if (l.rfind("p ", 0) == 0) out.push_back(l);
    out.erase(std::remove_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind("M /script", 0) == 0; }),
              out.end());
    return out;
  }
  // The party number the server holds for the player.
  int party_of(int slot) {
    const Lines said = run("send_message(0, 'party=' .. get_player_ptr(" + std::to_string(slot) + ").party)");
    return said.empty() ? -99 : std::atoi(said.back().c_str() + 8);
  }
  // The player quits; back when the server has removed him.
  void leave(const std::string& name) {
    const int before = server_.count_in_log(") quit/removed.");
    client(name).send("q");
    ASSERT_TRUE(server_.wait_for_log_count(") quit/removed.", before + 1)) << server_.log();
    forget(name);
  }
};

// "p 1 <id> <code> <hp%> <x> <y> <level> <ship> <mana%> <rage> <lvl>" of the member, at full
// health aboard no ship.
bool is_panel_line(const Lines& lines, int id, int level) {
  const std::regex form("p 1 " + std::to_string(id) + " [0-9a-f]+ 100 [0-9]+ [0-9]+ " + std::to_string(level) +
                        " 0 [0-9]+ [0-9]+ [0-9]+");
  return lines.size() == 1 && std::regex_match(lines.front(), form);
}

TEST_F(PartyPanel, AMembersStateReachesTheOthersAndLeaversAreToldAbout) {
  run("for i = 0, 2 do get_player_ptr(i).party = 77 end");
  EXPECT_EQ(77, party_of(2));
  got("Bert");
  got("Carl");
  // A newcomer's panel: every other member's line.
  const Lines panel = run("send_current_party_info_to_new_member(0)");
  ASSERT_EQ(2u, panel.size()) << testing::PrintToString(panel);
  EXPECT_TRUE(is_panel_line({panel[0]}, 1, 1)) << panel[0];
  EXPECT_TRUE(is_panel_line({panel[1]}, 2, 1)) << panel[1];

  // From a script: every other member, Carl on another level too.
  EXPECT_EQ(Lines{}, run("local c = get_player_ptr(2) local home = c.map_level c.map_level = 3 "
                         "send_party_info(0) c.map_level = home"));
  EXPECT_TRUE(is_panel_line(got("Bert"), 0, 1));
  EXPECT_TRUE(is_panel_line(got("Carl"), 0, 1));

  // Damage: his line goes out with his new health.
  const Lines to_anna = run("hurt(1, 1, 'a test')");
  for (const Lines& lines : {to_anna, got("Carl")}) {
    bool hurt_line = false;
    for (const std::string& l : lines) hurt_line |= l.rfind("p 1 1 ", 0) == 0 && l.find(" 100 ") == std::string::npos;
    EXPECT_TRUE(hurt_line) << testing::PrintToString(lines);
  }
  got("Bert");

  EXPECT_EQ((Lines{"M Bert has left your party.", "p 0 1"}), run("leave_party(1)"));
  EXPECT_EQ((Lines{"p 2 0"}), got("Bert"));
  EXPECT_EQ((Lines{"M Bert has left your party.", "p 0 1"}), got("Carl"));
  EXPECT_EQ(-1, party_of(1));
  // After the second leaver she stays alone, keeps the number and hears of no disbanding.
  EXPECT_EQ((Lines{"M Carl has left your party.", "p 0 2"}), run("leave_party(2)"));
  EXPECT_EQ((Lines{"p 2 0"}), got("Carl"));
  EXPECT_EQ(77, party_of(0));

  // Back alone, her party is disbanded.
  leave("Anna");
  ASSERT_EQ(0, come_back("Anna", "tester1")) << server_.log();
  const Lines back = got("Anna");
  EXPECT_NE(back.end(), std::find(back.begin(), back.end(), "M Your party has been disbanded.")) << testing::PrintToString(back);
  EXPECT_EQ(-1, party_of(0));
}

TEST_F(PartyPanel, AShipMadeFromAScriptShowsItsHull) {
  const Lines raw =
      talk::say(client("Anna"), "Anna",
                "T /script do local n = ships:add_ship(0, 0, 7, 7, 1) get_player_ptr(0).ship_id = n "
                "send_ship_health(0) send_message(0, 'owner=' .. tostring(ships:find_ship_by_owner_name('Anna')))");
  EXPECT_NE(raw.end(), std::find(raw.begin(), raw.end(), "v 1000 100")) << testing::PrintToString(raw);
  EXPECT_NE(raw.end(), std::find(raw.begin(), raw.end(), "M owner=true")) << testing::PrintToString(raw);
  EXPECT_EQ((Lines{"M owner=false"}), run("send_message(0, 'owner=' .. tostring(ships:find_ship_by_owner_name('Bert')))"));
  EXPECT_EQ((Lines{"M made=0"}), run("send_message(0, 'made=' .. ships:add_ship(4, 0, 7, 7, 1))"));

  // The flag game's board from a script, to every level.
  EXPECT_EQ((Lines{"M \x15RED: 0, BLUE: 0"}), run("reset_scores() ctf_scoreboard(-1)"));
  EXPECT_EQ((Lines{"M \x15RED: 0, BLUE: 0"}), got("Carl"));
}

}  // namespace
