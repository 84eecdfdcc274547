// Picking up from the ground on the bundled town: who may take what, one item or the
// whole pile, the list of a pile and the choice from it, the witness who tells.
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <string>
#include <vector>

#include "actions/pick_up.h"
#include "common/config.h"
#include "common/items/item_queries.h"
#include "server/dispatcher.h"
#include "server/view_seams.h"
#include "social/staff_jobs.h"
#include "tests/actions/actions_fixture.h"
#include "tests/actions/world_names.h"
#include "tests/saved_global.h"
#include "world/creatures/health.h"
#include "world/levels/map_feature.h"
#include "world/view/view_services.h"

namespace {

constexpr const char* NO_RIGHT = "M You do not have the right to take that!";
constexpr int STATUE = 1349;    // what the statue rule holds immovable
constexpr int IMMOVABLE = 0x51c;

class PickUp : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    join(0, "Anna", PILE_X, PILE_Y + 1);
    lines(0);
  }
  // A pick-up left unfinished by a failed test would hold the next one's back.
  void TearDown() override {
    drop_staff_jobs();
    ActionsTest::TearDown();
  }
  Player& anna() { return player_table[0]; }

  // The lines of the player's client that are not view updates.
  static bool has_view_line(const std::deque<std::string>& lines) {
    for (const std::string& l : lines)
      if (l.size() > 1 && l[0] == 'F' && std::isdigit(static_cast<unsigned char>(l[1]))) return true;
    return false;
  }
  std::vector<std::string> replies(int slot) {
    std::vector<std::string> out;
    for (const std::string& l : lines(slot))
      if (!l.empty() && (l[0] == 'M' || l[0] == 'I' || l[0] == 'u' || l[0] == 'U' || l[0] == '@')) out.push_back(l);
    return out;
  }
};

// Who may pick up an item lying next to him ("g x y level 0"), by who he is and whose the
// item is.
TEST_F(PickUp, TheRightsOfTheOneWhoPicksUp) {
  constexpr int X = 12, Y = 20;
  join(1, "Bob", 14, 20);
  const struct {
    const char* name;
    const char* owner;
    bool no_drop, dm, lotl, party, house;
    bool taken;
    const char* reply;  // "" none
  } cases[] = {
      {"a player, nobody's item", "", false, false, false, false, false, true, "I c1 1 0"},
      {"a player, his own drop", "Anna", false, false, false, false, false, true, "I c1 1 0"},
      {"a stranger's drop", "Bertram", false, false, false, false, false, false, NO_RIGHT},
      {"a party member's drop", "Bob", false, false, false, true, false, true, "I c1 1 0"},
      {"a party member's no-drop item", "Bob", true, false, false, true, false, false, NO_RIGHT},
      {"a player outside the party", "Bob", false, false, false, false, false, false, NO_RIGHT},
      {"off the land, nobody's item", "", false, false, true, false, false, false,
       "M You can only pick up what was dropped by your kills when living off the land."},
      {"off the land, his own drop", "Anna", false, false, true, false, false, true, "I c1 1 0"},
      {"off the land, a party member's drop", "Bob", false, false, true, true, false, false, NO_RIGHT},
      {"a dungeon master, a stranger's drop", "Bertram", false, true, false, false, false, true, "I c1 1 0"},
      {"in his own house, a stranger's drop", "Bertram", false, false, false, false, true, true, "I c1 1 0"},
      {"in his own house, a stranger's no-drop item", "Bertram", true, false, false, false, true, false, NO_RIGHT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    move(0, X + 1, Y);
    Player& p = anna();
    p.dm = c.dm;
    p.perks[PERK_LOTL] = c.lotl;
    p.party = c.party ? 11 : -1;
    player_table[1].party = 11;
    if (c.house) town().add_feat(X, Y, FEATURE_HOOK, 0, 0, 0, Item(0), "account0");
    Item apple(APPLE);
    if (c.no_drop) set_no_drop(apple);
    town().destroy_pile(X, Y);
    town().add_item(X, Y, 1, apple, false, 0, c.owner);
    player_inventories[0].clear();
    lines(0);
    process_packet(0, "g 12 20 1 0");
    EXPECT_EQ(std::vector<std::string>{c.reply}, replies(0));
    EXPECT_EQ(c.taken, player_inventories[0].get_qty(apple) == 1);
    EXPECT_EQ(c.taken, town().get_item_ptr(X, Y) == nullptr);
    EXPECT_EQ(c.taken, p.picked_up_items);
    p.picked_up_items = false;
    town().del_feat(X, Y);
  }
}

// Only a living player on his own level, on his square or the next: anything else is
// refused without a word and leaves the pile.
TEST_F(PickUp, FarSquaresOtherLevelsAndTheDeadGetNothing) {
  const struct {
    const char* name;
    std::string line;
    int y, hp;
  } cases[] = {
      {"two squares away", "g 23 12 1 0", PILE_Y + 2, 20},
      {"another level", "g 23 12 2 0", PILE_Y + 1, 20},
      {"dead", "g 23 12 1 0", PILE_Y + 1, 0},
      {"fields missing", "g 23 12 1", PILE_Y + 1, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    move(0, PILE_X, c.y);
    anna().hp = c.hp;
    process_packet(0, c.line);
    EXPECT_TRUE(replies(0).empty());
    EXPECT_EQ(3u, pile(PILE_X, PILE_Y).size());
    EXPECT_EQ(0, player_inventories[0].count);
  }
}

// The stall's pile of three: one pick-up takes the top item, "G" the whole pile.
TEST_F(PickUp, OneItemOrTheWholePile) {
  process_packet(0, "g 23 12 1 0");
  EXPECT_EQ(std::vector<std::string>{"I c0 1 0"}, replies(0));
  EXPECT_EQ((std::vector<std::string>{"c1 x1", "c5 x1"}), pile(PILE_X, PILE_Y));

  town().add_item(PILE_X, PILE_Y, 2, Item(CHEESE), false, 0, "");
  process_packet(0, "G");
  EXPECT_EQ((std::vector<std::string>{"I c2 2 0", "I c1 1 0", "I c5 1 0"}), replies(0));
  EXPECT_TRUE(pile(PILE_X, PILE_Y).empty());
  EXPECT_EQ((std::vector<std::string>{"c0 x1", "c2 x2", "c1 x1", "c5 x1"}), carried(0));
}

// A ground full of items around him is taken a few dozen items a pass, whole piles in the
// order of the squares, while his other lines wait; the players near see the ground's new
// state once, after the last.
TEST_F(PickUp, AGroundFullOfItemsIsTakenAFewDozenAPass) {
  constexpr int PER_SQUARE = 10;
  const auto on_the_ground = [&] {
    int n = 0;
    for (int y = PILE_Y; y <= PILE_Y + 2; ++y)
      for (int x = PILE_X - 1; x <= PILE_X + 1; ++x) n += static_cast<int>(pile(x, y).size());
    return n;
  };
  for (int y = PILE_Y; y <= PILE_Y + 2; ++y)
    for (int x = PILE_X - 1; x <= PILE_X + 1; ++x)
      for (int i = 0; i < PER_SQUARE; ++i) town().pile_item(x, y, 1, Item(BREAD), false, 0, "");
  const int laid = on_the_ground();
  ASSERT_EQ(9 * PER_SQUARE + 3, laid) << "the stall's three and the loaves";

  process_packet(0, "G");
  std::vector<int> taken = {laid - on_the_ground()};
  for (int pass = 0; pass < 20 && staff_job_running(0); ++pass) {
    EXPECT_FALSE(has_view_line(lines(0))) << "the view waits for the last pass";
    const int before = on_the_ground();
    run_staff_jobs();
    taken.push_back(before - on_the_ground());
  }
  EXPECT_FALSE(staff_job_running(0));
  EXPECT_EQ(0, on_the_ground());
  EXPECT_GE(taken.size(), 3u) << ::testing::PrintToString(taken);
  // About 32 a pass: the square that reaches the share is still taken whole.
  for (int n : taken) EXPECT_LE(n, 32 + PER_SQUARE + 3) << ::testing::PrintToString(taken);
  EXPECT_TRUE(has_view_line(lines(0)));
  EXPECT_EQ(9 * PER_SQUARE + 3, player_inventories[0].get_qty(Item(BREAD)) + player_inventories[0].get_qty(Item(APPLE)) +
                                    player_inventories[0].get_qty(Item(CARROT)));
}

// Piles taken in an early pass reach the players near even when the last pass finds
// nothing left: the ground's new state goes out once the round ends, whatever that pass took.
TEST_F(PickUp, ThePlayersNearSeeTheGroundAfterALastPassThatTookNothing) {
  join(1, "Bob", PILE_X + 3, PILE_Y + 1);
  town().destroy_pile(PILE_X, PILE_Y);
  // Forty loaves on the first square of the round (north west of Anna): the first pass
  // takes them and stops at its share; the next finds the other eight squares bare.
  for (int i = 0; i < 40; ++i) town().pile_item(PILE_X - 1, PILE_Y, 1, Item(BREAD), false, 0, "");
  lines(0);
  lines(1);
  process_packet(0, "G");
  EXPECT_TRUE(pile(PILE_X - 1, PILE_Y).empty());
  ASSERT_TRUE(staff_job_running(0)) << "the rest of the round waits for the next pass";
  EXPECT_FALSE(has_view_line(lines(1)));
  run_staff_jobs();
  EXPECT_FALSE(staff_job_running(0));
  EXPECT_EQ(40, player_inventories[0].get_qty(Item(BREAD)));
  EXPECT_TRUE(has_view_line(lines(0)));
  EXPECT_TRUE(has_view_line(lines(1))) << "Bob still sees the loaves otherwise";
}

// The whole pile stops at what he may not take, and a full pack says so even then.
TEST_F(PickUp, TheWholePileStopsAtWhatMayNotBeTaken) {
  town().add_item(PILE_X, PILE_Y + 1, 1, Item(BREAD), false, 0, "");
  town().pile_item(PILE_X, PILE_Y + 1, 1, Item(CHEESE), false, 0, "Bertram");
  town().pile_item(PILE_X, PILE_Y + 1, 1, Item(APPLE), false, 0, "");
  process_packet(0, "G");
  // Around him clockwise from the north west: the stall, then his own square's pile, where
  // the stranger's cheese stops it quietly.
  EXPECT_EQ((std::vector<std::string>{"I c0 1 0", "I c1 1 0", "I c5 1 0", "I c1 1 0"}), replies(0));
  EXPECT_EQ((std::vector<std::string>{"c2 x1", "c0 x1"}), pile(PILE_X, PILE_Y + 1));

  // Bread, apples and a carrot: three entries. More carrots stack; a mushroom does not fit.
  common_config.set("max_inventory", 3);
  town().destroy_pile(PILE_X, PILE_Y + 1);
  town().add_item(PILE_X, PILE_Y, 1, make_code(0xc7, 0, 0, 0), false, 0, "");
  town().add_item(PILE_X, PILE_Y, 1, Item(CARROT), false, 0, "");
  process_packet(0, "G");
  EXPECT_EQ((std::vector<std::string>{"I c5 1 0", "M Your inventory is full!"}), replies(0));
  EXPECT_EQ(std::vector<std::string>{"c7 x1"}, pile(PILE_X, PILE_Y));
}

// A list request shows what he may take ("u:" choices, then "U"), quietly leaving out what
// he may not; a pile of one, or over a pseudo item, is picked up at once; a chest on top
// hides everything.
TEST_F(PickUp, AListOfThePileOrTheItemAtOnce) {
  town().pile_item(PILE_X, PILE_Y, 1, Item(CHEESE), false, 0, "Bertram");
  process_packet(0, "g 23 12 1 1");
  EXPECT_EQ((std::vector<std::string>{"u:c0 1 0u:c1 1 0u:c5 1 0", "U @ 1 100 23 12"}), replies(0));
  EXPECT_EQ(4u, pile(PILE_X, PILE_Y).size());

  town().pile_item(PILE_X, PILE_Y, 1, Item(CHEST), false, 0, "");
  process_packet(0, "g 23 12 1 1");
  EXPECT_EQ(std::vector<std::string>{"M Nothing available here that you can pick up!"}, replies(0));

  town().add_item(PILE_X + 1, PILE_Y, 4, Item(CARROT), false, 0, "");
  process_packet(0, "g 24 12 1 1");
  EXPECT_EQ(std::vector<std::string>{"I c5 4 0"}, replies(0));
}

// Taking a chosen item ("h"): the first equal one he may take, from anywhere in the pile;
// one that went meanwhile is no longer available.
TEST_F(PickUp, TakingAChosenItem) {
  process_packet(0, "h 23 12 1 c1");
  EXPECT_EQ(std::vector<std::string>{"I c1 1 0"}, replies(0));
  EXPECT_EQ((std::vector<std::string>{"c0 x1", "c5 x1"}), pile(PILE_X, PILE_Y));
  EXPECT_FALSE(anna().picked_up_items);

  process_packet(0, "h 23 12 1 c1");
  EXPECT_EQ(std::vector<std::string>{"M Item no longer available!"}, replies(0));

  // A stranger's cheese above nobody's: the stranger's is refused, the other taken.
  town().pile_item(PILE_X, PILE_Y, 1, Item(CHEESE), false, 0, "");
  town().pile_item(PILE_X, PILE_Y, 1, Item(CHEESE), false, 0, "Bertram");
  process_packet(0, "h 23 12 1 c2");
  EXPECT_EQ((std::vector<std::string>{NO_RIGHT, "I c2 1 0"}), replies(0));
  EXPECT_EQ((std::vector<std::string>{"c2 x1", "c0 x1", "c5 x1"}), pile(PILE_X, PILE_Y));
}

TEST_F(PickUp, TakingNeedsTheLevelTheSquareAndLife) {
  const struct {
    const char* name;
    std::string line;
    int x, y, hp;
  } cases[] = {
      {"another level", "h 23 12 2 c1", PILE_X, PILE_Y + 1, 20},
      {"three squares away", "h 23 12 1 c1", PILE_X, PILE_Y + 3, 20},
      {"dead", "h 23 12 1 c1", PILE_X, PILE_Y + 1, 0},
      {"four fields", "h 23 12 c1", PILE_X, PILE_Y + 1, 20},
      {"a word for a number", "h 23 x 1 c1", PILE_X, PILE_Y + 1, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    move(0, c.x, c.y);
    anna().hp = c.hp;
    process_packet(0, c.line);
    EXPECT_TRUE(lines(0).empty());
    EXPECT_EQ(3u, pile(PILE_X, PILE_Y).size());
  }
}

// A permanent good character within three squares who sees the taking says so; nobody
// hears of a dungeon master's, and in single-player play only the chosen item is told.
TEST_F(PickUp, AGoodCharacterNearbyTellsOnThePlayer) {
  Monster* mirela = spawn(0x203, 25, 11);
  ASSERT_NE(nullptr, mirela);
  mirela->set_name("Mirela");
  // Her remark is a line in the narrator's voice to everyone who sees her.
  process_packet(0, "g 23 12 1 0");
  EXPECT_TRUE(has_line(lines(0), "M \x17Mirela notices Anna take the loaf of bread! "));

  process_packet(0, "h 23 12 1 c1");
  EXPECT_TRUE(has_line(lines(0), "M \x17Mirela notices Anna take the apple! "));

  const struct {
    const char* name;
    bool dm;
    int time_alive;
    int align;
  } quiet_cases[] = {
      {"a dungeon master", true, -1, ALIGN_GOOD},
      {"a creature that will not last", false, 30, ALIGN_GOOD},
      {"an evil creature", false, -1, ALIGN_EVIL},
  };
  for (const auto& c : quiet_cases) {
    SCOPED_TRACE(c.name);
    anna().dm = c.dm;
    mirela->time_alive = static_cast<short>(c.time_alive);
    mirela->set_align(c.align, true);
    town().add_item(PILE_X, PILE_Y, 1, Item(CHEESE), false, 0, "");
    process_packet(0, "g 23 12 1 0");
    EXPECT_EQ(1, player_inventories[0].get_qty(Item(CHEESE)));
    for (const std::string& l : lines(0)) EXPECT_FALSE(contains(l, "take the wheel of cheese")) << l;
    player_inventories[0].remove(Item(CHEESE), 1);
  }
}

// Taking something makes an invisible player visible again.
TEST_F(PickUp, PickingUpEndsInvisibility) {
  anna().set_health(HN_INVISIBLE, 30);
  process_packet(0, "g 23 12 1 0");
  EXPECT_EQ(0, anna().get_health(HN_INVISIBLE));
  anna().set_health(HN_INVISIBLE, -1);
  process_packet(0, "g 23 12 1 0");
  EXPECT_EQ(-1, anna().get_health(HN_INVISIBLE)) << "a lasting invisibility stays";
}

// What the square itself refuses: houses, furniture, pseudo items, statues, nothing at all.
TEST_F(PickUp, SquaresThatRefuse) {
  constexpr int X = 12, Y = 20;
  move(0, X + 1, Y);
  const struct {
    const char* name;
    Item item;
    const char* hook;  // nullptr none
    bool furniture, statues_fixed, dm, housing_off;
    const char* reply;
  } cases[] = {
      {"someone else's house", Item(APPLE), "account7", false, false, false, false, "M That is not yours to pick up!"},
      {"his house, housing off", Item(APPLE), "account0", false, false, false, true,
       "M Housing is disabled on this server!"},
      {"furniture", Item(APPLE), nullptr, true, false, false, false, "M You cannot pick that up!"},
      {"an immovable item", Item(IMMOVABLE), nullptr, false, false, false, false, "M You cannot pick that up!"},
      {"a statue when statues stay", Item(STATUE), nullptr, false, true, false, false, "M Impossible to carry!"},
      {"a statue when statues stay, for a dungeon master", Item(STATUE), nullptr, false, true, true, false,
       "M Impossible to carry!"},
      {"a statue that may be moved", Item(STATUE), nullptr, false, false, false, false, "I 545 1 0"},
      {"nothing there", Item(0), nullptr, false, false, false, false, "M Nothing there!"},
      {"a dungeon master in someone else's house", Item(APPLE), "account7", false, false, true, false, "I c1 1 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    town().destroy_pile(X, Y);
    town().del_feat(X, Y);
    player_inventories[0].clear();
    anna().dm = c.dm;
    server_config.set("immovable_statues", c.statues_fixed ? 1 : 0);
    server_config.set("disable_housing", c.housing_off ? 1 : 0);
    if (c.hook) town().add_feat(X, Y, FEATURE_HOOK, 0, 0, 0, Item(0), c.hook);
    if (c.item.code != 0) town().pile_item(X, Y, 1, c.item, false, 0, "");
    if (c.furniture) town().set_as_furniture(X, Y);
    lines(0);
    process_packet(0, "g 12 20 1 0");
    EXPECT_EQ(std::vector<std::string>{c.reply}, replies(0));
  }
}

// A quest item stays on the ground for everyone on the quest; without the quest loaded,
// nobody gets a copy.
TEST_F(PickUp, AQuestItemNeedsTheQuest) {
  town().pile_item(PILE_X + 1, PILE_Y, 1, Item(APPLE), false, 0, "__QUEST__ 1f");
  process_packet(0, "g 24 12 1 0");
  EXPECT_EQ(std::vector<std::string>{"M You cannot pick that up! (You are not on this quest!)"}, replies(0));
  player_inventories[0].add(make_start_token(0x1f), 1);
  process_packet(0, "g 24 12 1 0");
  EXPECT_TRUE(replies(0).empty());
  EXPECT_EQ(0, player_inventories[0].get_qty(Item(APPLE)));
  EXPECT_EQ(1u, pile(PILE_X + 1, PILE_Y).size());
  EXPECT_TRUE(contains(log(), "which is not loaded"));
  player_inventories[0].add(put_in_bank(Item(APPLE)), 1);
  process_packet(0, "g 24 12 1 0");
  EXPECT_EQ(std::vector<std::string>{"M You already have that quest item!"}, replies(0));
}

// A dungeon master's quiet pick-up stops at the first item bound to its owner.
TEST_F(PickUp, ADungeonMastersWholePileStopsAtANoDropItem) {
  anna().dm = true;
  Item bound(CHEESE);
  set_no_drop(bound);
  town().destroy_pile(PILE_X, PILE_Y);
  town().pile_item(PILE_X, PILE_Y, 1, Item(CARROT), false, 0, "");
  town().pile_item(PILE_X, PILE_Y, 1, bound, false, 0, "");
  town().pile_item(PILE_X, PILE_Y, 1, Item(BREAD), false, 0, "");
  process_packet(0, "G");
  EXPECT_EQ(std::vector<std::string>{"I c0 1 0"}, replies(0));
  EXPECT_EQ(2u, pile(PILE_X, PILE_Y).size());
}

// A house is the squares of its owner's hooks: nothing of another's house can be chosen or
// listed; the owner may take his furnishings from his own.
TEST_F(PickUp, HouseSquaresBelongToTheirOwner) {
  constexpr int X = PILE_X + 1, Y = PILE_Y;
  constexpr int FURNISHING = 0x5cf;  // a stuffed trophy
  SavedGlobal<ViewServices> services(view_services);
  install_view_services();
  town().add_feat(X, Y, FEATURE_HOOK, 0, 0, 0, Item(0), "account7");
  town().pile_item(X, Y, 1, Item(APPLE), false, 0, "");
  town().pile_item(X, Y, 1, Item(CARROT), false, 0, "");
  process_packet(0, "h 24 12 1 c1");
  EXPECT_EQ(std::vector<std::string>{"M Item no longer available!"}, replies(0));
  process_packet(0, "g 24 12 1 1");
  EXPECT_EQ(std::vector<std::string>{"M Nothing available here that you can pick up!"}, replies(0));
  EXPECT_EQ(2u, pile(X, Y).size());

  town().set_feat_text(X, Y, "account0");
  town().pile_item(X, Y, 1, Item(FURNISHING), false, 0, "");
  process_packet(0, "g 24 12 1 0");
  EXPECT_EQ(std::vector<std::string>{"I 5cf 1 0"}, replies(0));
  // Outside a house a furnishing stays where it is.
  town().pile_item(X - 2, Y, 1, Item(FURNISHING), false, 0, "");
  process_packet(0, "h 22 12 1 5cf");
  EXPECT_EQ(std::vector<std::string>{"M Item no longer available!"}, replies(0));
}

}  // namespace
