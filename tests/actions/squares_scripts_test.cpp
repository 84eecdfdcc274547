// Squares and scripts, on the bundled world's script host: the square actions scripts call,
// and the script functions that squares, looks and activations call.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

#include "rules/square_moves.h"
#include "server/script_host.h"
#include "tests/actions/squares_fixture.h"
#include "tests/server/script_host_fixture.h"
#include "world/levels/map_feature.h"

namespace {

// What the tests' squares call. Each notes its call in `called`.
constexpr const char* YARD_SQUARE_SCRIPTS = R"(
called = ""
function plate_moves(id, x, y, level) called = called .. "plate;" send_player_to_xy(id, 10, 10, true) return 0 end
function script_closed_portal(id, x, y, level) called = called .. "portal;" return 1 end
function yard_switch(id, x, y, level) called = called .. "switch " .. x .. "," .. y .. ";" return 0 end
function activate_tile_046(id, tile, x, y, level) called = called .. "floor;" end
function look_tile_046(id, tile, x, y, level) called = called .. "look floor;" end
function look_0c1(id, item, base, x, y, level) called = called .. "look apple;" end
function size_up(id, other) called = called .. "size up " .. other .. ";" end
)";

class SquaresScripts : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    if (HasFatalFailure()) return;
    enter_yard(0, "Anna", 5, 5);
    init_scripts();
    ASSERT_EQ("nil", lua("(function() " + std::string(YARD_SQUARE_SCRIPTS) + " end)()"));
    lines(0);
  }

  // The value of an expression, as text.
  static std::string lua(const std::string& expression) { return run_lua_chunk("return " + expression); }
  std::string called() { return lua("called"); }

  ScriptStateGuard state_;
};

TEST_F(SquaresScripts, ScriptsMovePlayersAndBuryChests) {
  player_table[0].direction = DIR_NORTH;
  EXPECT_EQ("0", lua("send_player_to_xy(0, 7, 5)"));
  EXPECT_EQ(std::vector<std::string>{put_at(7, 5, YARD, DIR_EAST)}, said(0, "Mm"));
  EXPECT_EQ("1", lua("send_player_to_xy(0, 7, 50)"));
  EXPECT_EQ("2", lua("send_player_to_xy(0, 4, 4)")) << "a locked door";
  EXPECT_EQ("-1", lua("send_player_to_xy(0, 4, 8, false)")) << "a teleporter";
  EXPECT_EQ(10, player_table[0].x);

  EXPECT_EQ("nil", lua("add_buried_treasure_chest(10, 12, 4, 3)"));
  const Item chest = yard().get_item_code(10, 12);
  EXPECT_EQ(0x108u, chest.code & 0xFFFu);
  EXPECT_EQ(2u, (chest.code >> 16) & 0xFu);
}

// A script moves nobody held in jail or in the stocks, on his level, to another level or
// back to the reset level: each call answers that he stayed, his client is told of no
// move, and the server has him where he stood. Free again, he goes where a script sends him.
TEST_F(SquaresScripts, ScriptsMoveNobodyHeldInJailOrInTheStocks) {
  const std::pair<const char*, const char*> moves[] = {
      {"send_player_to_xy(0, 7, 5)", "2"}, {"send_player_to_xyz(0, 7, 5, 4)", "1"}, {"reset_player(0)", "1"}};
  for (const int hold : {HN_IN_STOCKS, HN_JAILED}) {
    player_table[0].set_health(hold, 100);
    lines(0);
    for (const auto& [move, refused] : moves) {
      EXPECT_EQ(refused, lua(move)) << move << ", held by status " << hold;
      EXPECT_TRUE(said(0, "mL").empty()) << move;
      EXPECT_EQ(5, player_table[0].x) << move;
      EXPECT_EQ(YARD, player_table[0].map_level) << move;
      EXPECT_EQ(0, yard().get_sent_id_at(5, 5)) << move;
    }
    player_table[0].set_health(hold, 0);
  }
  EXPECT_EQ("0", lua("send_player_to_xy(0, 7, 5)"));
  EXPECT_EQ(7, player_table[0].x);
}

TEST_F(SquaresScripts, FeaturesNameTheirScripts) {
  // A step plate whose script moves him: the move stops there.
  yard().add_feat(6, 5, TRIG_STEP_SCRIPT, 1, 0, 0, Item(0), "plate_moves");
  process_packet(0, step(6, 5));
  EXPECT_EQ("plate;", called());
  EXPECT_EQ(10, player_table[0].x);
  EXPECT_EQ(10, player_table[0].y);
  EXPECT_EQ(-1, yard().get_sent_id_at(6, 5)) << "not on the plate";

  // A portal whose script answers non-zero takes him nowhere.
  // His client steps on from where the script put him.
  yard().add_feat(11, 10, TRIG_PORTAL, 1, 12, 20, Item(-1), "script_closed_portal");
  process_packet(0, "m 11 10 4 10 10 1");
  EXPECT_EQ("plate;portal;", called());
  EXPECT_EQ(YARD, player_table[0].map_level);
  EXPECT_EQ(11, player_table[0].x);

  // A switch with a script calls it instead of switching.
  yard().add_feat(12, 11, TRIG_SWITCH, 0, 20, 14, Item(0), "yard_switch");
  process_packet(0, "$ 12 11 4 0 0 0");
  EXPECT_EQ("plate;portal;switch 12,11;", called());
  EXPECT_EQ(1, yard().get_feat_val(20, 14)) << "the gate stays shut";
}

// Scripts that describe or use items and tiles speak for them next to the player only.
TEST_F(SquaresScripts, LooksAndActivationsOfScriptedTilesAndItems) {
  process_packet(0, "s 6 5 0");
  EXPECT_TRUE(said(0, "M").empty());
  EXPECT_EQ("look floor;", called());
  process_packet(0, "s 9 5 0");
  EXPECT_EQ(std::vector<std::string>{"M You see a stone floor."}, said(0, "M")) << "too far for the script";
  process_packet(0, "s 6 5 2");
  EXPECT_TRUE(said(0, "M").empty()) << "no \"Activate what?\"";
  EXPECT_EQ("look floor;floor;", called());
  yard().add_item(6, 6, 1, Item(APPLE), false, 0, "");
  process_packet(0, "s 6 6 0");
  EXPECT_TRUE(said(0, "M").empty());
  EXPECT_EQ("look floor;floor;look apple;", called());
  yard().destroy_pile(6, 6);

  // Sizing up: the hook names the one looked at.
  enter_yard(1, "Bob", 4, 5);
  process_packet(0, "s 4 5 0");
  EXPECT_EQ("look floor;floor;look apple;size up 1;", called());
}

}  // namespace
