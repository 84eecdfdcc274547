// Looking at squares of the Proving Yard ("s x y mode"): the looker's own state, players,
// creatures, piles, features, plants and tiles, and what staff see besides.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "actions/squares.h"
#include "common/config.h"
#include "common/data/crops.h"
#include "common/items/item_queries.h"
#include "server/dispatcher.h"
#include "tests/actions/squares_fixture.h"
#include "tests/actions/world_names.h"
#include "world/creatures/health.h"
#include "world/creatures/monster.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int COINS = 0x100, SWAMP_BOOTS = 0x132, AMBIENT = 0x50d;
constexpr int LOOK_X = 6, LOOK_Y = 5;  // a plain square next to the looker

class Looking : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    if (HasFatalFailure()) return;
    enter_yard(0, "Anna", LOOK_X - 1, LOOK_Y);
  }
  void TearDown() override {
    yard().destroy_pile(LOOK_X, LOOK_Y);
    SquaresTest::TearDown();
  }
  Player& anna() { return player_table[0]; }

  std::vector<std::string> look(int x, int y, const std::string& kinds = "Mq") {
    lines(0);
    process_packet(0, "s " + std::to_string(x) + " " + std::to_string(y) + " 0");
    return said(0, kinds);
  }
  // A pile at the square beside her, the first item on top.
  void lay(const std::vector<std::pair<Item, int>>& items, const std::string& owner = "") {
    yard().destroy_pile(LOOK_X, LOOK_Y);
    for (const auto& [item, qty] : items) yard().add_item_to_pile_bottom(LOOK_X, LOOK_Y, qty, item, false, 0);
    if (!owner.empty()) yard().set_pile_owner(LOOK_X, LOOK_Y, owner, 0);
  }
};

TEST_F(Looking, TheLookersOwnStateComesFirst) {
  const struct {
    const char* name;
    std::function<void(Player&)> setup;
    std::string line;
  } cases[] = {
      {"blind", [](Player& p) { p.set_health(HN_BLIND, 10); }, "M You can't see anything. You're blind!"},
      {"hallucinating", [](Player& p) { p.set_health(HN_HALLUCINATING, 10); }, "M Whoa! Psychedelic colors, dude!"},
      {"hallucinating, a woman",
       [](Player& p) {
         p.gender = 'F';
         p.set_health(HN_HALLUCINATING, 10);
       },
       "M Whoa! Psychedelic colors, babe!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player& p = anna();
    p.set_health(HN_BLIND, 0);
    p.set_health(HN_HALLUCINATING, 0);
    p.gender = 'M';
    c.setup(p);
    // Not even about his own square.
    EXPECT_EQ(std::vector<std::string>{c.line}, look(LOOK_X - 1, LOOK_Y));
    EXPECT_EQ(std::vector<std::string>{c.line}, look(8, 2));
  }
}

// Looking at a player: he learns of it unless the looker is unseen or staff; staff see
// his record; an unseen player is not there for the look.
TEST_F(Looking, LookingAtAPlayer) {
  enter_yard(1, "Bob", LOOK_X, LOOK_Y);
  const struct {
    const char* name;
    std::function<void()> setup;
    std::vector<std::string> looker, target;
  } cases[] = {
      {"a player", [] {}, {}, {"M You notice Anna sizing you up!"}},
      {"an invisible looker", [] { player_table[0].set_health(HN_INVISIBLE, -1); }, {}, {}},
      {"a werewolf", [] { player_table[0].set_health(HN_WEREWOLF_FORM, -1); }, {},
       {"M You notice a strange dog sniffing your pantleg!"}},
      {"a hallucinating target", [] { player_table[1].set_health(HN_HALLUCINATING, 10); }, {},
       {"M Hey! There's a friendly bee called Anna checkin' you out!"}},
      {"a dungeon master", [] { player_table[0].dm = true; },
       {"M Id=1 level=1 ip= act=account1 code=" + std::string("0")}, {}},
      {"an invisible target", [] { player_table[1].set_health(HN_INVISIBLE, -1); }, {"M You see a stone floor."}, {}},
      {"an invisible target, truesight",
       [] {
         player_table[1].set_health(HN_INVISIBLE, -1);
         player_table[0].set_health(HN_TRUESIGHT, -1);
       },
       {}, {"M You notice Anna sizing you up!"}},
      {"a hidden dungeon master, truesight",
       [] {
         player_table[1].set_health(HN_INVISIBLE, -1);
         player_table[1].dm = true;
         player_table[0].set_health(HN_TRUESIGHT, -1);
       },
       {"M You see a stone floor."}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int slot : {0, 1}) {
      Player& p = player_table[slot];
      p.dm = false;
      for (int hn : {HN_INVISIBLE, HN_WEREWOLF_FORM, HN_HALLUCINATING, HN_TRUESIGHT}) p.set_health(hn, 0);
    }
    c.setup();
    lines(1);
    EXPECT_EQ(c.looker, look(LOOK_X, LOOK_Y));
    EXPECT_EQ(c.target, said(1, "M"));
  }
  // Looking at himself: nothing for a player.
  player_table[0].dm = false;
  EXPECT_TRUE(look(LOOK_X - 1, LOOK_Y).empty());
}

TEST_F(Looking, CreaturesPetsAndMerchants) {
  Monster* m = spawn_on_yard(0x210, LOOK_X, LOOK_Y);
  ASSERT_NE(nullptr, m);
  const std::string plain = look(LOOK_X, LOOK_Y).at(0);
  EXPECT_EQ(0u, plain.rfind("M You see ", 0)) << plain;

  m->typ = MON_MERCHANT;
  m->treasure = 80;
  m->owner_name = "Bertram";
  EXPECT_EQ(std::vector<std::string>{"M You see Bertram's merchant."}, look(LOOK_X, LOOK_Y));

  // A pet: the time left to bond is rounded up to whole minutes.
  m->typ = MON_MONSTER;
  m->pet = true;
  m->owner_id = 0;
  m->loyalty = 12;
  server_config.set("bond_time", 3600);
  for (int bonded : {3000, 3001}) {
    SCOPED_TRACE(bonded);
    m->bond_t = bonded;
    const std::vector<std::string> got = look(LOOK_X, LOOK_Y);
    ASSERT_GE(got.size(), 4u);
    EXPECT_TRUE(contains(got[0], ", 10 min to bond).")) << got[0];
    EXPECT_EQ("M " + m->name + " appears to be happy.", got.back());
  }
  m->bond_t = 3601;
  EXPECT_TRUE(contains(look(LOOK_X, LOOK_Y).at(0), ", bonded).")) ;
  // Somebody else's pet: one line.
  m->owner_id = 1;
  enter_yard(1, "Bob", 20, 5);
  EXPECT_EQ(std::vector<std::string>{"M You see Bob's pet, " + m->name + " (level " + std::to_string(m->lvl) + ")."},
            look(LOOK_X, LOOK_Y));
  yard().remove_sent_data(m);
}

// The items of a pile, top first, with the suffixes of quantity and owner.
TEST_F(Looking, PileItemsAndTheirSuffixes) {
  const struct {
    const char* name;
    std::vector<std::pair<Item, int>> pile;
    std::string owner;
    std::vector<std::string> lines;
  } cases[] = {
      {"two loaves", {{Item(BREAD), 2}}, "", {"M You see a loaf of bread (2 in total)."}},
      {"two pairs of boots", {{Item(SWAMP_BOOTS), 2}}, "", {"M You see a swamp boots (2 pairs)."}},
      {"fifty coins", {{Item(COINS), 50}}, "", {"M You see some gold coin (50 pieces)."}},
      {"one coin", {{Item(COINS), 1}}, "", {"M You see a gold coin."}},
      {"an owned coin", {{Item(COINS), 1}}, "Bertram", {"M You see a gold coin, owned by Bertram."}},
      {"a quest item", {{Item(BREAD), 1}}, "__QUEST__7", {"M You see a loaf of bread (quest item)."}},
      {"a chest on bread", {{Item(CHEST), 1}, {Item(BREAD), 1}}, "", {"M You see a chest."}},
      {"a pseudo item", {{Item(AMBIENT), 1}}, "", {"M You see a stone floor."}},
      {"a book", {{Item(BOOK), 1}}, "", {"M You see a book.", "q"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lay(c.pile, c.owner);
    std::vector<std::string> got = look(LOOK_X, LOOK_Y);
    // The book's text window: only its letter here.
    for (std::string& l : got)
      if (l[0] == 'q') l = "q";
    EXPECT_EQ(c.lines, got);
  }
}

// Staff see the whole pile, pseudo items and each record's values.
TEST_F(Looking, StaffSeeUnderChestsAndPseudoItems) {
  anna().dm = true;
  lay({{Item(CHEST), 1}, {Item(AMBIENT), 1}, {Item(BREAD), 3}}, "Bertram");
  const std::vector<std::string> got = look(LOOK_X, LOOK_Y);
  ASSERT_EQ(6u, got.size());
  EXPECT_EQ("M You see a chest, owned by Bertram.", got[0]);
  EXPECT_EQ(0u, got[1].rfind("M " + coloured("[108, uncursed, val="), 0)) << got[1];
  EXPECT_TRUE(contains(got[1], ", owner=Bertram, t=0 (")) << got[1];
  EXPECT_EQ(0u, got[2].rfind("M You see an ambient marker", 0)) << got[2];
  EXPECT_EQ("M You see a loaf of bread (3 in total), owned by Bertram.", got[4]);
  EXPECT_TRUE(contains(got[5], "[c0, uncursed,")) << got[5];
}

// A weapon on the ground shows its damage per second in the looker's hands; staff also
// see the raw damage and the delay.
TEST_F(Looking, AWeaponShowsItsDamagePerSecond) {
  constexpr int SHORT_SWORD = 0x001;
  lay({{Item(SHORT_SWORD), 1}});
  const std::string player_line = look(LOOK_X, LOOK_Y).at(0);
  EXPECT_TRUE(std::regex_match(player_line, std::regex(R"(M You see a short sword \(dps=[1-9][0-9]*\)\.)")))
      << player_line;
  anna().dm = true;
  const std::string staff_line = look(LOOK_X, LOOK_Y).at(0);
  EXPECT_TRUE(std::regex_match(staff_line,
                               std::regex(R"(M You see a short sword \[dmg=[0-9]+\.[0-9]  wd=[0-9]+\]  \(dps=[0-9]+\)\.)")))
      << staff_line;
  EXPECT_FALSE(anna().weapon.isValid()) << "his own weapon is back";
  EXPECT_TRUE(anna().dm);
}

// The yard's features, plants and tiles, each as a look describes it.
TEST_F(Looking, FeaturesPlantsAndTiles) {
  crops.load_defs();
  crops.plant("account0", 1, 26, 15, YARD, false);
  const struct {
    const char* name;
    int x, y;
    std::vector<std::string> lines;
  } cases[] = {
      {"a sign that marks its text", 8, 2, {"M It says: \x1fWelcome_to_the_Proving_Yard."}},
      {"a sign", 8, 4, {"M It says: Staff_only_beyond_this_point."}},
      {"a teleporter", 4, 8, {"M You see a teleporter."}},
      {"a hidden teleporter", 4, 12, {"M You see a stone floor."}},
      {"a public portal", 8, 16, {"M You see a teleporter."}},
      {"an iron gate", 20, 14, {"M You see iron gate."}},
      {"a closed force field", 8, 14, {"M You see a force field!"}},
      {"a secret door not found yet", 16, 12, {"M You see a stone wall."}},
      {"a hook", 16, 8, {"M " + coloured("A_rusty_bell_hangs_from_a_hook.")}},
      {"a board far away", 16, 10, {"M You see a stone floor."}},
      {"a plant", 26, 15, {"M You see a sprout (crop: wheat, not watered)."}},
      {"swamp", 14, 3, {"M You see swamp."}},
      {"off the level", 40, 5, {}},
      {"off the level, north", 5, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.lines, look(c.x, c.y));
  }
  // A found secret door; an open force field.
  yard().set_feat_val(16, 12, 0);
  EXPECT_EQ(std::vector<std::string>{"M You see a secret door!"}, look(16, 12));
  yard().set_feat_val(8, 14, 0);
  EXPECT_EQ(std::vector<std::string>{"M You see a stone floor."}, look(8, 14));
  // Next to the board, its text opens in a window.
  place(0, 15, 10);
  const std::vector<std::string> board = look(16, 10);
  ASSERT_EQ(2u, board.size());
  EXPECT_EQ("M " + coloured("Rules_of_the_Yard"), board[0]);
  EXPECT_EQ('q', board[1][0]);
}

TEST_F(Looking, AnotherPlayersPortalNamesHim) {
  enter_yard(1, "Bob", 20, 5);
  create_portal(1, LOOK_X, LOOK_Y, YARD, 12, 20, TOWN);
  EXPECT_EQ(std::vector<std::string>{"M You see Bob's portal."}, look(LOOK_X, LOOK_Y));
  delete_all_portals(1);
}

// Mode 2 activates a square next to the player; further away it looks instead.
TEST_F(Looking, ActivationOnlyNextToThePlayer) {
  lines(0);
  process_packet(0, "s 6 5 2");
  EXPECT_EQ(std::vector<std::string>{"M Activate what?"}, said(0, "M"));
  place(0, 20, 5);
  process_packet(0, "s 20 10 2");
  EXPECT_EQ(std::vector<std::string>{"M You see a lever."}, said(0, "M"));
  EXPECT_EQ(0x51c, static_cast<int>(yard().get_item_code(20, 10).code)) << "the lever stays as it was";
  EXPECT_EQ(1, yard().get_feat_val(20, 14));
}

}  // namespace
