// The clock in turn-based play: the seconds each way through a request line moves it on
// (an action one, two for a slowed player, nothing for a request that is no action or was
// refused before it became one) and what the dispatcher answers its caller, on the Proving
// Yard.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/config.h"
#include "server/dispatcher.h"
#include "services/game_clock.h"
#include "tests/actions/squares_fixture.h"
#include "tests/saved_global.h"
#include "world/creatures/health.h"
#include "world/levels/map_feature.h"

namespace {

// Sends the dispatcher one request line at a time and checks two separate results: how far curr_s
// moved on and what process_packet returned. The fixture switches turn_based on and enters one
// player on the yard. Every row of the table then places her again, applies its own setup, and
// sends its line with or without the trusted flag. Nothing in the loop clears the yard, so what a
// setup adds to the map can still lie there when later rows run.
constexpr int RAT = 0x210, TABLE = 0x10e, GATE_PASS = 0x5e0;
constexpr int UNLOADED_LEVEL = 3;  // the lines below name it as 3; the world has no level 42

class TurnSteps : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // player would be entered into a half-built world.
    if (HasFatalFailure()) return;
    enter_yard(0, "Anna", 5, 5);
    common_config.set("turn_based", "1");
  }

  // Anna afresh on (x, y) of the yard.
  void reset(int x, int y) {
    // Takes her off the town's grid and enters her on the yard's, so that map_level and the grid
    // agree before a row's setup runs.
    Player& p = InProcessWorld::place_player(0, "Anna", x, y);
    town().remove_sent_data(&p);
    p.map_level = YARD;
    yard().set_sent_data(x, y, p.id, p.code, &p);
  }
  // She stands on a level the table does not hold.
  static void off_the_loaded_levels(Player& p) {
    // The grid is looked up through map_level, so she has to leave it before that field changes. A
    // level without a loaded map has no grid to clear.
    if (SMap* map = get_loaded_map(p.map_level)) map->remove_sent_data(&p);
    p.map_level = UNLOADED_LEVEL;
  }

  // Members are constructed before SetUp runs, so these take hold of the two globals before
  // turn_based is set and before a request moves curr_s.
  SavedGlobal<Config> common_{common_config};
  SavedGlobal<int64_t> clock_{curr_s};
};

// A request that fails early costs nothing, while one that is refused as an action still costs its
// second: "m 6 5 1" leaves the clock alone, but walking into the table takes 1. The two slowed
// rows repeat a plain row with only HN_SLOWED added, and cost 2 instead of 1.
TEST_F(TurnSteps, EachWayThroughARequestTakesItsSeconds) {
  const struct {
    const char* name;
    // Rows that add a creature, an item or a feature use squares of their own. The table goes to
    // (6, 6), for example, so the plain step from (5, 8) to (6, 8) does not meet it.
    int x, y;  // where she stands on the yard
    // Runs after the reset and before the clock is read. Lambdas that capture this are good only
    // while the test body runs, which is as long as the array lives.
    std::function<void(Player&)> setup;
    const char* line;
    // Decides whether a level change the server did not ask for is accepted: "^ f 1 7 7" is
    // stopped at 0 seconds when false, and handled for 1 second when true.
    bool trusted;
    int64_t seconds;
    // Not to be derived from the seconds: a handled line may cost 0, 1 or 2, though the stopped
    // ones here all cost 0.
    int answer;
  } cases[] = {
      // The step "m".
      {"m: fields missing", 5, 5, {}, "m 6", false, 0, LINE_HANDLED},
      {"m: another level", 5, 5, {}, "m 6 5 1", false, 0, LINE_HANDLED},
      {"m: a target far off any level", 5, 5, {}, "m 6 9999 4", false, 0, LINE_HANDLED},
      {"m: in the stocks", 5, 5, [](Player& p) { p.set_health(HN_IN_STOCKS, 1); }, "m 6 5 4", false, 0,
       LINE_HANDLED},
      {"m: her level is not loaded", 5, 5, [](Player& p) { off_the_loaded_levels(p); }, "m 6 5 3", false,
       0, LINE_HANDLED},
      {"m: where she stands", 5, 5, {}, "m 5 5 4 5 5 1", false, 0, LINE_HANDLED},
      {"m: a step from a square the server moved her off", 5, 5,
       [](Player& p) { p.cooloffs[CO_MOVEMENT] = 3; }, "m 6 5 4 4 5 1", false, 1, LINE_HANDLED},
      {"m: two squares at once", 5, 5, {}, "m 7 5 4", false, 1, LINE_HANDLED},
      {"m: a creature shut in a closet", 22, 12, [this](Player&) { spawn_on_yard(RAT, 22, 11); },
       "m 22 11 4", false, 1, LINE_HANDLED},
      {"m: a table in the way", 5, 6, [this](Player&) { yard().add_item(6, 6, 1, Item(TABLE), true, -1, ""); },
       "m 6 6 4", false, 1, LINE_HANDLED},
      {"m: off the edge of a dungeon", 5, 0, {}, "m 5 -1 4", false, 1, LINE_HANDLED},
      {"m: a way off the level", 5, 9,
       [this](Player&) { yard().add_feat(6, 9, TRIG_EXIT, 1, 0, 0, Item(), ""); }, "m 6 9 4", false, 1,
       LINE_HANDLED},
      {"m: a locked door", 3, 4, {}, "m 4 4 4", false, 1, LINE_HANDLED},
      {"m: a step", 5, 8, {}, "m 6 8 4", false, 1, LINE_HANDLED},
      {"m: a step, slowed", 5, 8, [](Player& p) { p.set_health(HN_SLOWED, -1); }, "m 6 8 4", false, 2,
       LINE_HANDLED},
      // The level change "^".
      {"^: no kind", 5, 5, {}, "^", false, 0, LINE_HANDLED},
      {"^ k: another level", 5, 5, {}, "^ k 1", false, 1, LINE_HANDLED},
      {"^ k: no level-change square", 5, 5, {}, "^ k 4", false, 1, LINE_HANDLED},
      {"^ k: no level-change square, peering", 5, 5, [](Player& p) { p.set_health(HN_PEERING, 1); },
       "^ k 4", false, 0, LINE_HANDLED},
      {"^ k: stairs that ask a gate pass", 10, 18,
       [this](Player&) { yard().add_feat(10, 18, LV_CHANGE, 1, 0, 0, Item(GATE_PASS), ""); }, "^ k 4",
       false, 0, LINE_HANDLED},
      {"^ k: her level is not loaded", 5, 5, [](Player& p) { off_the_loaded_levels(p); }, "^ k 3", false,
       0, LINE_STOPPED},
      {"^ d: alive", 5, 5, {}, "^ d", false, 1, LINE_HANDLED},
      {"^ i", 5, 5, {}, "^ i", false, 1, LINE_HANDLED},
      {"^ f: no level", 5, 5, {}, "^ f", false, 0, LINE_STOPPED},
      {"^ f: where she stands", 5, 5, {}, "^ f -1", false, 1, LINE_HANDLED},
      {"^ f: not where the server sent her", 5, 5, {}, "^ f 1 7 7", false, 0, LINE_STOPPED},
      {"^ f: a level beyond the table", 5, 5, {}, "^ f 9999", true, 0, LINE_STOPPED},
      {"^ f: no instance of it", 5, 5, {}, "^ f -3 5 5", true, 0, LINE_STOPPED},
      {"^ f: a level that cannot be loaded", 5, 5, {}, "^ f 42 5 5", true, 1, LINE_HANDLED},
      {"^ f: a level for subscribers", 5, 5, [this](Player&) { town().requires_subscription = true; },
       "^ f 1 7 7", true, 0, LINE_HANDLED},
      {"^ f: to the town", 5, 5, {}, "^ f 1 7 7", true, 1, LINE_HANDLED},
      {"^ f: to the town, slowed", 5, 5, [](Player& p) { p.set_health(HN_SLOWED, -1); }, "^ f 1 7 7",
       true, 2, LINE_HANDLED},
      // Lines that are an action whatever becomes of them, and some that never are.
      {"G", 5, 5, {}, "G", false, 1, LINE_HANDLED},
      {"G: dead", 5, 5, [](Player& p) { p.hp = 0; }, "G", false, 0, LINE_HANDLED},
      {"I", 5, 5, {}, "I", false, 1, LINE_HANDLED},
      {"M: fields missing", 5, 5, {}, "M", false, 1, LINE_HANDLED},
      {"S: no chest", 5, 5, {}, "S 6 5 0", false, 1, LINE_HANDLED},
      {"a: fields missing", 5, 5, {}, "a", false, 1, LINE_HANDLED},
      {"cm: fields missing", 5, 5, {}, "cm 1", false, 1, LINE_HANDLED},
      {"ci: fields missing", 5, 5, {}, "ci", false, 1, LINE_HANDLED},
      {"d: nothing dropped", 5, 5, {}, "d", false, 1, LINE_HANDLED},
      {"g: nothing there", 5, 5, {}, "g 6 5 4 0", false, 1, LINE_HANDLED},
      {"z: no light to put out", 5, 5, {}, "z 0", false, 1, LINE_HANDLED},
      {"e", 5, 5, {}, "e", false, 0, LINE_HANDLED},
      {"s", 5, 5, {}, "s 6 5 0", false, 0, LINE_HANDLED},
      {"t: nobody there", 5, 5, {}, "t 6 5 0 0", false, 0, LINE_HANDLED},
      {"r", 5, 5, {}, "r 3", false, 0, LINE_HANDLED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset(c.x, c.y);
    // The subscribers' row sets this on the town, and the two rows after it travel there. Left
    // set, it would have them refused at 0 seconds instead of 1 and 2.
    town().requires_subscription = false;
    // Rows without a setup hold an empty std::function, and calling one would throw.
    if (c.setup) c.setup(player_table[0]);
    // Read after the setup, so the difference is the request's alone. From 1000, the slowed step
    // must end at exactly 1002.
    const int64_t before = curr_s;
    EXPECT_EQ(c.answer, process_packet(0, c.line, c.trusted));
    EXPECT_EQ(before + c.seconds, curr_s);
    lines(0);
  }
}

}  // namespace
