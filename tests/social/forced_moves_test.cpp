// The moves the server forces on a player, through the real server: the jail holds a
// prisoner by his term wherever in the cell he stands, a taken square gives way only to one
// a walker reaches from it, and an order given while a player changes level waits for his
// client's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "common/utils.h"
#include "services/jail.h"
#include "tests/social/jail_cell.h"
#include "tests/social/social_server.h"

namespace {

using talk::Lines;

// The test's own words, after those of the social world: "block x y level" puts an immobile
// strongbox on the square unless a creature stands there already ("M taken", or "M free"
// when the square still is); "feature x y type value dest_x dest_y" adds that feature to the
// square of Riverford; "sendonentry level" has the script that loads that level (5, the
// card room above the inn, or 9, a cellar) send the player who typed it on to the reset
// level, as a level's script may. "at x y level" tells the code of the creature on the
// square ("M creature 542"), or "M nobody"; "tile x y code" lays that tile on the square of
// Riverford; "lasso" makes the player a ranger of level 10 who knows Lasso, his energy
// full; "headshot" has a villager on the jail's doorstep (33,24) shoot at a rat two
// squares east of him in the jail's corridor (35,24) until a shot strikes it (a struck
// creature bleeds), and tells where the rat is then ("M struck at 35 24"); "raise" casts
// Raise Dead for the player three times at no cost, and tells how many skeletons rose
// ("M raised 0"); "zombie" lays a corpse at his feet and casts Resurrection on it three
// times at no cost, and tells how many zombies rose (beside him, who stands on it).
const char* const FORCED_MOVES_SCRIPT = R"(
local forced_moves_player_script = player_script
local sent_on_entry = {}
local function carrying_words(id, text)
  local ax, ay, alevel = string.match(text, '^at (%d+) (%d+) (%d+)')
  if ax then
    local there = get_sent_ptr_xyz(tonumber(ax), tonumber(ay), tonumber(alevel))
    send_message(id, there and ("creature " .. there.code) or "nobody")
    return true
  end
  local tx, ty, tile = string.match(text, '^tile (%d+) (%d+) (%d+)')
  if tx then
    get_map_ptr(1):set_tile(tonumber(tx), tonumber(ty), tonumber(tile))
    send_message(id, "tile")
    return true
  end
  local p = get_player_ptr(id)
  if text == "lasso " then
    p.cls = sc:get_class_nr(string.byte("g"))
    p.lvl = 10
    p.energy = 100
    p:learn_spell("lasso")
    send_message(id, "lasso")
  elseif text == "headshot " then
    local shooter = spawn_at(0x200, 33, 24, 1, false)
    local rat = spawn_at(0x210, 35, 24, 1, false)
    if not shooter or not rat then
      send_message(id, "no creatures")
      return true
    end
    shooter.immobile = true
    rat.immobile = true
    for _ = 1, 200 do
      shooter.hp = 1000
      rat.hp = 1000
      ability_headshot("headshot", shooter, rat, false, rat.x, rat.y, "")
      if rat:get_health(HN_WOUNDED) > 0 then
        send_message(id, "struck at " .. rat.x .. " " .. rat.y)
        return true
      end
    end
    send_message(id, "never struck")
  elseif text == "raise " then
    local raised = 0
    for _ = 1, 3 do
      if not spell_summon("raisedead", p, nil, true, p.x, p.y, "212@60") then raised = raised + 1 end
    end
    send_message(id, "raised " .. raised)
  elseif text == "zombie " then
    local raised = 0
    for _ = 1, 3 do
      get_map_ptr(p.map_level):add_item(p.x, p.y, 1, Item(0x10a))
      if not spell_resurrect("ac", p, nil, true, p.x, p.y, "") then raised = raised + 1 end
    end
    send_message(id, "raised " .. raised)
  else
    return false
  end
  return true
end
function player_script(id, text)
  if carrying_words(id, text) then return end
  local x, y, level = string.match(text, '^block (%d+) (%d+) (%d+)')
  if x then
    x, y, level = tonumber(x), tonumber(y), tonumber(level)
    if not get_sent_ptr_xyz(x, y, level) then
      local m = spawn_at(0x21e, x, y, level, false)
      if m then m.immobile = true end
    end
    local there = get_sent_ptr_xyz(x, y, level)
    send_message(id, there and "taken" or "free")
    return
  end
  local f = {string.match(text, '^feature (%d+) (%d+) (%d+) (%d+) (%d+) (%d+)')}
  if #f == 6 then
    for i = 1, 6 do f[i] = tonumber(f[i]) end
    local town = get_map_ptr(1)
    town:add_feat(f[1], f[2], f[3], f[4], f[5], f[6])
    send_message(id, town:get_feat_typ(f[1], f[2]) == f[3] and "feature" or "no feature")
    return
  end
  local entered = string.match(text, '^sendonentry (%d+)')
  if entered then
    sent_on_entry[tonumber(entered)] = id
    send_message(id, "armed")
    return
  end
  forced_moves_player_script(id, text)
end
for _, n in ipairs({5, 9}) do
  local name = string.format("load_map_%03d", n)
  local bundled = _G[name]
  _G[name] = function(level, full)
    if bundled then bundled(level, full) end
    local id = sent_on_entry[level]
    if id then
      sent_on_entry[level] = nil
      reset_player(id)
    end
  end
end
)";

// One server for the tests of a suite (each suite its own, `Suite` telling them apart).
template <int Suite>
class OneServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness;
    prepare_social_world(*server_, {false, false});
    const std::string hooks = server_->path("scripts/players.lua");
    spit(hooks, slurp(hooks) + FORCED_MOVES_SCRIPT);
    ASSERT_TRUE(server_->start_listening()) << server_->log();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void TearDown() override { players_.leave_all(); }

  Lines received(const std::string& name) { return talk::heard(players_.client(name), name); }
  Lines say(const std::string& name, const std::string& line) { return talk::say(players_.client(name), name, line); }
  // Where the server has the player: its answer to his position question, "L level x y".
  std::string position(const std::string& name) {
    received(name);
    for (const std::string& l : say(name, "^ i"))
      if (l.rfind("L ", 0) == 0) return l;
    return "";
  }
  // The square of the position on level 1; false when he is elsewhere.
  bool square_on_town(const std::string& name, int& x, int& y) {
    return std::sscanf(position(name).c_str(), "L 1 %d %d", &x, &y) == 2;
  }
  bool held_in_the_cell(const std::string& name) {
    int x = -1, y = -1;
    return square_on_town(name, x, y) && in_the_cell(x, y);
  }
  // A creature on each square of level 1: an immobile strongbox the staff member puts
  // there, unless one stands there already.
  void block(const std::string& staff, const std::vector<Point>& squares) {
    for (const Point& s : squares) {
      const std::string where = std::to_string(s.x) + " " + std::to_string(s.y) + " 1";
      ASSERT_EQ((Lines{"M /block " + where, "M taken"}), players_.type(staff, "/block " + where)) << where;
    }
  }
  // The player quits; his file once it keeps the text.
  std::string leave(const std::string& name, const std::string& kept) {
    const std::string gone = name + " (id=";
    const int before = server_->count_in_log(gone);
    players_.client(name).send("q");
    EXPECT_TRUE(server_->wait_for_log_count(gone, before + 1)) << server_->log();
    players_.forget(name);
    return server_->file_once_holding("splayers/" + name + ".plr", kept);
  }

  static inline ServerHarness* server_ = nullptr;
  SocialPlayers players_{*server_};
};

const std::string JAILS_ANSWER = std::string("M ") + JAIL_REFUSAL;
bool told(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
bool told_jails_answer(const Lines& lines) { return told(lines, JAILS_ANSWER); }

// What a prisoner might leave by: a dungeon rune to the Old Well (level 2), a scroll of
// Recall (spell 50) and a town portal scroll.
const Item RUNE = make_code(0x80b, 0, 0, 2), RECALL_SCROLL = make_code(0x11e, 0, 0, 50), PORTAL_SCROLL = Item(0x125);
void carry_ways_out(std::string& file) {
  for (const Item& item : {RUNE, RECALL_SCROLL, PORTAL_SCROLL}) file += "ITEM=" + item.str(true) + " 1\n";
}
std::string use_on_self(const Item& item, int x, int y) {
  return "U " + item.str() + " " + std::to_string(x) + " " + std::to_string(y) + " 1 0";
}

using Jail = OneServer<0>;

// The jail's square taken by the first prisoner, the second stands on another square of
// the cell: there as on the jail's square, his term holds him. Nothing he asks for takes
// him out (the rune, a scroll of Recall, the town portal scroll, Blink, the stairs key, a
// step onto a trapdoor to the level below), each is answered with the jail's answer, and
// what he carries is not used up.
TEST_F(Jail, APrisonerBesideTheTakenJailSquareFindsNoWayOut) {
  players_.enter("Dora", "testdm");
  const int brom = players_.enter("Brom", "tester2");
  const int milo = players_.enter_at("Milo", "tester1", 1, 20, 12, carry_ways_out);
  players_.type("Dora", "/jail " + std::to_string(brom));
  ASSERT_EQ(IN_THE_CELL, position("Brom"));
  players_.type("Dora", "/jail " + std::to_string(milo));
  int x = -1, y = -1;
  ASSERT_TRUE(square_on_town("Milo", x, y));
  ASSERT_TRUE(in_the_cell(x, y) && !(x == CELL_X && y == CELL_Y)) << x << "," << y;
  // A trapdoor on a square of the cell beside him: not the jail's, nor the one the bundled
  // world's merchant in the cell stands on (38,23).
  Point trap{-1, -1};
  for (int ty = CELL_Y - 1; ty <= CELL_Y + 1 && trap.x < 0; ++ty)
    for (int tx = CELL_X - 1; tx <= CELL_X + 1 && trap.x < 0; ++tx)
      if (std::abs(tx - x) + std::abs(ty - y) == 1 && !(tx == CELL_X && ty == CELL_Y) && !(tx == 38 && ty == 23))
        trap = {tx, ty};
  const std::string at_trap = std::to_string(trap.x) + " " + std::to_string(trap.y);
  // A trapdoor (15) down to the Old Well (level 2, 4,3).
  ASSERT_EQ((Lines{"M /feature " + at_trap + " 15 2 4 3", "M feature"}),
            players_.type("Dora", "/feature " + at_trap + " 15 2 4 3"));

  const struct {
    const char* way;
    std::string line;
  } ways[] = {
      {"the dungeon rune", use_on_self(RUNE, x, y)},
      {"a scroll of Recall", use_on_self(RECALL_SCROLL, x, y)},
      {"the town portal scroll", use_on_self(PORTAL_SCROLL, x, y)},
      {"Blink", "M 39 1 " + std::to_string(x + 4) + " " + std::to_string(y)},
      {"the stairs key", "^ k 1"},
      {"a step onto the trapdoor", "m " + at_trap + " 1 " + std::to_string(x) + " " + std::to_string(y) + " 0"},
  };
  for (const auto& w : ways) {
    const Lines got = say("Milo", w.line);
    EXPECT_TRUE(told_jails_answer(got)) << w.way << "\n" << testing::PrintToString(got);
    EXPECT_TRUE(held_in_the_cell("Milo")) << w.way << ": " << position("Milo");
    // His client is sent nowhere, or last to the cell: it follows the last order it got.
    std::string last_order;
    for (const std::string& l : got)
      if (l.rfind("L ", 0) == 0) last_order = l;
    int ox = -1, oy = -1;
    EXPECT_TRUE(last_order.empty() || (std::sscanf(last_order.c_str(), "L 1 %d %d", &ox, &oy) == 2 && in_the_cell(ox, oy)))
        << w.way << ": " << last_order;
  }
  ASSERT_TRUE(square_on_town("Milo", x, y));
  const std::string file = leave("Milo", square_in_file(1, x, y));
  for (const Item& item : {RUNE, RECALL_SCROLL, PORTAL_SCROLL})
    EXPECT_NE(std::string::npos, file.find("\nITEM=" + item.str(true) + " 1\n")) << item.str();
}

// A prisoner out of the cell (his term set while the jail never had him) is refused the
// stairs where he stands and the teleporter beside him; sent below by the staff he arrives
// in the cell instead, and saved outside it he enters the game in it.
TEST_F(Jail, APrisonerOutOfTheCellIsRefusedTheStairsAndPutBackWhereverHeArrives) {
  players_.enter("Dirk", "testdm");
  // On the stairs down in the well house.
  const int emil = players_.enter_at("Emil", "tester3", 1, 20, 4);
  players_.type("Emil", "/jailfor 170");
  // A teleporter (5) beside him to the road south of the well house.
  ASSERT_EQ((Lines{"M /feature 21 4 5 0 20 12", "M feature"}), players_.type("Dirk", "/feature 21 4 5 0 20 12"));
  for (const char* way : {"^ k 1", "s 21 4 2"}) {
    const Lines got = say("Emil", way);
    EXPECT_TRUE(told_jails_answer(got)) << way << "\n" << testing::PrintToString(got);
    EXPECT_EQ("L 1 20 4", position("Emil")) << way;
  }

  players_.type("Dirk", "/send " + std::to_string(emil) + " 4 3 2");
  EXPECT_TRUE(held_in_the_cell("Emil")) << position("Emil");

  int x = -1, y = -1;
  ASSERT_TRUE(square_on_town("Emil", x, y));
  const std::string cell = square_in_file(1, x, y);
  std::string file = leave("Emil", cell);
  ASSERT_NE(std::string::npos, file.find(cell));
  file.replace(file.find(cell), cell.size(), square_in_file(2, 4, 3));
  spit(server_->path("splayers/Emil.plr"), file);
  ASSERT_GE(players_.come_back("Emil", "tester3"), 0);
  EXPECT_TRUE(held_in_the_cell("Emil")) << position("Emil");
}

// A jail setting that names a square off its level takes the prisoner to where the level
// receives newcomers, outside any cell: the server says so once and goes on, rather than
// send him back and forth for ever.
TEST_F(Jail, AJailOffItsLevelIsLoggedAndTheServerGoesOn) {
  players_.enter("Dena", "testdm");
  const int ike = players_.enter("Ike", "tester4");
  server_->set_setting("jail", "99,99,1");
  players_.type("Dena", "/rc");
  players_.type("Dena", "/jail " + std::to_string(ike));
  EXPECT_TRUE(server_->wait_for_log("the jail (99,99,1) cannot hold Ike: he was not taken to its cell")) << server_->log();
  EXPECT_EQ("L 1 ", position("Ike").substr(0, 4));
  server_->set_setting("jail", "38,24,1");
  players_.type("Dena", "/rc");
}

// The cell is the jail's square and the squares around it on the jail's level alone: a
// prisoner the staff send to another level, onto the square of the jail's x and y there,
// is put back in the cell; and one who was saved in the cell enters the game on the jail's
// square once the jail has moved to that square of another level.
TEST_F(Jail, TheCellIsOnTheJailsLevelAlone) {
  players_.enter("Dina", "testdm");
  const int jody = players_.enter("Jody", "tester5");
  players_.type("Dina", "/jail " + std::to_string(jody));
  ASSERT_EQ(IN_THE_CELL, position("Jody"));
  // The Riverlands (level 0) have grass on the jail's square.
  players_.type("Dina", "/send " + std::to_string(jody) + " 38 24 0");
  EXPECT_EQ(IN_THE_CELL, position("Jody")) << "sent to the jail's x and y on another level";

  players_.type("Dina", "/jail " + std::to_string(jody));
  ASSERT_EQ(IN_THE_CELL, position("Jody"));
  leave("Jody", square_in_file(1, CELL_X, CELL_Y));
  server_->set_setting("jail", "38,24,0");
  players_.type("Dina", "/rc");
  const int back = players_.come_back("Jody", "tester5");
  const std::string where = back >= 0 ? position("Jody") : "not back";
  server_->set_setting("jail", "38,24,1");
  players_.type("Dina", "/rc");
  EXPECT_EQ("L 0 38 24", where);
}

using ForcedMoves = OneServer<1>;

// Every square of the cell taken (the staff's creatures on them), a new prisoner shares the
// jail's square: the squares a give-way would find beyond the walls, in the corridor that
// opens on the road, are no part of the cell.
TEST_F(ForcedMoves, APrisonerJailedIntoAFullCellSharesTheJailSquare) {
  players_.enter("Dana", "testdm");
  const int gus = players_.enter("Gus", "tester2");
  std::vector<Point> cell;
  for (int y = CELL_Y - 1; y <= CELL_Y + 1; ++y)
    for (int x = CELL_X - 1; x <= CELL_X + 1; ++x) cell.push_back({x, y});
  block("Dana", cell);
  players_.type("Dana", "/jail " + std::to_string(gus));
  EXPECT_EQ(IN_THE_CELL, position("Gus"));
}

// The jail's corridor, north end: the squares one and two steps from (35,22) taken, the
// staff's send gives way to a free square three steps away, the corridor's mouth or its
// south end, never to the grass beyond the wall north of it nor into the cell east of it
// (both nearer as the crow flies).
//
//   x: 32 33 34 35 36 37        y
//       ,  #  #  #  #  #        21
//       ,  #  B  S  #  #        22  S the square sent to, B taken
//       ,  #  B  B  #  cell     23
//       =  B  B  B  #  cell     24
//       S  #  :  :  #  cell     25
TEST_F(ForcedMoves, ATakenSquareGivesWayOnlyToOneAWalkerReachesWithinThreeSteps) {
  players_.enter("Dean", "testdm");
  const int hal = players_.enter("Hal", "tester2");
  block("Dean", {{35, 22}, {34, 22}, {34, 23}, {35, 23}, {33, 24}, {34, 24}, {35, 24}});
  players_.type("Dean", "/send " + std::to_string(hal) + " 35 22 1");
  int x = -1, y = -1;
  ASSERT_TRUE(square_on_town("Hal", x, y)) << position("Hal");
  const std::vector<Point> three_steps = {{32, 23}, {32, 24}, {32, 25}, {34, 25}, {35, 25}};
  EXPECT_NE(three_steps.end(), std::find(three_steps.begin(), three_steps.end(), Point{x, y})) << x << "," << y;
}

// A level's script that sends the entering player on while his change of level is being
// made: the order waits for his client's answer, which then takes him there (to the reset
// level, Riverford), whether he came by the stairs or by the staff's order.
TEST_F(ForcedMoves, AnOrderGivenDuringAChangeOfLevelWaitsForTheClientsAnswer) {
  players_.enter("Dale", "testdm");
  // On the inn's stairs up to the card room (level 5).
  const int finn = players_.enter_at("Finn", "tester2", 1, 40, 15);
  const struct {
    const char* how;
    int level;
    std::string by;
    std::string line;
  } ways[] = {
      {"the stairs", 5, "Finn", "^ k 1"},
      {"the staff's order", 9, "Dale", "T /send " + std::to_string(finn) + " 2 2 9"},
  };
  for (const auto& w : ways) {
    ASSERT_EQ((Lines{"M /sendonentry " + std::to_string(w.level), "M armed"}),
              players_.type("Finn", "/sendonentry " + std::to_string(w.level)));
    const Lines got = say(w.by, w.line);
    std::string onward;
    for (const std::string& l : w.by == "Finn" ? got : received("Finn"))
      if (l.rfind("L 1 ", 0) == 0) onward = l;
    ASSERT_FALSE(onward.empty()) << w.how << ": the script sent him nowhere";
    say("Finn", "^ f " + onward.substr(2));
    // On the reset level, on its bind point or the square it gives way to.
    EXPECT_EQ("L 1 ", position("Finn").substr(0, 4)) << w.how;
  }
}

using Carrying = OneServer<2>;

// The player file of one who has switched PvP on.
void pvp_on(std::string& file) {
  const size_t at = file.find("\nPVP=0\n");
  if (at != std::string::npos) file.replace(at, 7, "\nPVP=1\n");
}
const std::string LASSO_FAILED = "M Lasso failed!";
// Lasso (spell 53) aimed at whoever stands on (x, y).
std::string lasso_at(int x, int y) { return "M 53 1 " + std::to_string(x) + " " + std::to_string(y) + " -1 1000"; }

// Nothing that moves another creature carries it through the jail's wall, whoever casts it:
// Lasso pulls a player beside its caster on the open road, but a prisoner's Lasso brings
// neither a free player on the road before the jail nor a strongbox in its corridor into
// the cell, and with a doorway broken into the cell's wall, through which the player could
// walk, still does not bring him in; a headshot throws a rat in the corridor no farther
// than the wall; and in a full cell Raise Dead calls up no skeleton beyond its wall, nor
// does a corpse raised there rise beyond it.
TEST_F(Carrying, NothingCarriesACreatureThroughTheCellsWall) {
  players_.enter("Dora", "testdm");
  const int pim = players_.enter_at("Pim", "tester1", 1, 30, 24, pvp_on);
  const std::string rex = std::to_string(players_.enter_at("Rex", "tester2", 1, 33, 24, pvp_on));
  ASSERT_EQ((Lines{"M /lasso ", "M lasso"}), players_.type("Pim", "/lasso"));
  ASSERT_EQ("L 1 33 24", position("Rex"));
  const Lines pulled = say("Pim", lasso_at(33, 24));
  ASSERT_EQ("L 1 31 24", position("Rex")) << "Lasso pulls on the open road\n" << testing::PrintToString(pulled);

  players_.type("Dora", "/send " + rex + " 33 24 1");
  players_.type("Dora", "/jail " + std::to_string(pim));
  ASSERT_EQ(IN_THE_CELL, position("Pim"));
  ASSERT_EQ("L 1 33 24", position("Rex"));
  EXPECT_TRUE(told(say("Pim", lasso_at(33, 24)), LASSO_FAILED));
  EXPECT_EQ("L 1 33 24", position("Rex")) << "a free player pulled into the cell";

  ASSERT_EQ((Lines{"M /block 35 23 1", "M taken"}), players_.type("Dora", "/block 35 23 1"));
  EXPECT_TRUE(told(say("Pim", lasso_at(35, 23)), LASSO_FAILED));
  EXPECT_EQ((Lines{"M /at 35 23 1", "M creature 542"}), players_.type("Dora", "/at 35 23 1"));
  EXPECT_EQ((Lines{"M /at 37 23 1", "M nobody"}), players_.type("Dora", "/at 37 23 1"));

  // A doorway of stone floor (46) in the wall west of the jail's square, walled up again
  // (35) after the cast.
  ASSERT_EQ((Lines{"M /tile 36 24 46", "M tile"}), players_.type("Dora", "/tile 36 24 46"));
  say("Pim", lasso_at(33, 24));
  players_.type("Dora", "/tile 36 24 35");
  int x = -1, y = -1;
  ASSERT_TRUE(square_on_town("Rex", x, y)) << position("Rex");
  EXPECT_FALSE(in_the_cell(x, y)) << "a free player pulled through the doorway into the cell: " << x << "," << y;

  players_.type("Dora", "/send " + rex + " 30 20 1");
  EXPECT_EQ((Lines{"M /headshot ", "M struck at 35 24"}), players_.type("Dora", "/headshot"));

  // Pim on the west square of the cell, every other square of it taken.
  block("Dora", {{37, 23}, {38, 23}, {39, 23}, {39, 24}, {37, 25}, {38, 25}, {39, 25}});
  players_.type("Dora", "/send " + std::to_string(pim) + " 37 24 1");
  ASSERT_EQ("L 1 37 24", position("Pim"));
  block("Dora", {{CELL_X, CELL_Y}});
  const Lines raised = players_.type("Pim", "/raise");
  EXPECT_TRUE(told(raised, "M raised 0")) << testing::PrintToString(raised);
  EXPECT_TRUE(told(raised, "M Summoning failed!")) << testing::PrintToString(raised);
  const Lines zombies = players_.type("Pim", "/zombie");
  EXPECT_TRUE(told(zombies, "M raised 0")) << testing::PrintToString(zombies);
  EXPECT_TRUE(told(zombies, "M Science experiment failed!")) << testing::PrintToString(zombies);
}

}  // namespace
