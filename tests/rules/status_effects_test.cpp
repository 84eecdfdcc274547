// The status setters, the free set_health/get_health, the plague and the werewolf, the
// griefer rule, who may fight whom, and hurt, heal and restore_mana.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "rules/status_effects.h"
#include "tests/rules/combat_fixture.h"
#include "world/levels/smap.h"

namespace combattest {
namespace {

// Runs the status, healing, damage and player combat rules against Ann, the player in slot 0 of
// the combat fixture. The tests check the stored value, the return value or the lines sent to the
// player, and several check more than one of these. Reading lines(0) also empties it, so each read
// covers only what was sent since the one before. The table tests keep their actions as functions
// and run them in a loop that first puts the shared state back.
class StatusEffects : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    ann_ = &player(0, "Ann", 10, 10);
    // Throws away what the setup itself sent, so that a test's first read holds only its own
    // lines.
    lines(0);
  }
  Player* ann_ = nullptr;
};

// Each setter sets its status and tells the player (the status line, then the message);
// its guard lets nothing through.
TEST_F(StatusEffects, TheSettersGuardsAndTexts) {
  const struct {
    const char* name;
    // Called inside the loop, after the reset, so a row may prepare Ann itself before it calls the
    // function under test.
    std::function<void()> call;
    // A value of -1 is what a status set without a duration holds, as with peering and choking; 0
    // means not set.
    int hn, value;  // the status afterwards
    std::vector<std::string> told;  // the lines that are not status lines, in order
  } cases[] = {
      {"paralysis", [] { make_paralyzed(0, 5); }, HN_HELD, 5, {"M You've been paralyzed!"}},
      {"blindness", [] { make_blind(0, 7); }, HN_BLIND, 7, {"M You've been blinded!"}},
      {"sleep", [] { make_sleeping(0, 3); }, HN_ASLEEP, 3, {"M You fall asleep!"}},
      {"peering", [] { make_peering(0); }, HN_PEERING, -1, {"M Strange vision ..."}},
      {"hallucination", [] { make_hallucinated(0, 9); }, HN_HALLUCINATING, 9,
       {"M You begin hallucinating!", "M Oh wow! Everything seems so cosmic!"}},
      {"hallucination of a slot not in the game", [] { make_hallucinated(3, 9); }, HN_HALLUCINATING, 0, {}},
      {"paralysis of a monster id", [] { make_paralyzed(100, 5); }, HN_HELD, 0, {}},
      {"choking on an item", [] { make_choking(0, Item(I_BREAD)); }, HN_CHOKING, -1, {"M You begin choking on the thing!"}},
      {"choking on nothing named", [] { make_choking(0, Item()); }, HN_CHOKING, -1, {}},
      {"choking, undead", [&] { ann_->perks[PERK_UNDEAD] = true; make_choking(0, Item(I_BREAD)); }, HN_CHOKING, 0, {}},
      {"choking, inorganic", [&] { ann_->perks[PERK_INORGANIC] = true; make_choking(0, Item(I_BREAD)); }, HN_CHOKING, 0,
       {}},
      {"leaving the shadows", [&] { ann_->set_health(HN_HIDING, 5); unhide_player(0); }, HN_HIDING, 0,
       {"M Leaving the shadows ..."}},
      {"made visible", [&] { ann_->set_health(HN_INVISIBLE, 5); make_visible(0); }, HN_INVISIBLE, 0, {}},
      {"meditation ends", [&] { ann_->set_health(HN_MEDITATING, -1); EXPECT_TRUE(stop_meditating(0)); }, HN_MEDITATING,
       0, {}},
      {"meditation goes on in flight",
       [&] {
         // Same start as the row before; flying is the only difference, and it makes
         // stop_meditating return false and leave the -1 in place.
         ann_->set_health(HN_MEDITATING, -1);
         ann_->set_health(HN_FLYING, 1);
         EXPECT_FALSE(stop_meditating(0));
       },
       HN_MEDITATING, -1, {}},
      {"set_health by id", [] { set_health(0, HN_DRUNK, 12); }, HN_DRUNK, 12, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows must not inherit from each other: were the undead perk left on, the inorganic row after
    // it would pass without its own perk mattering.
    ann_->reset_health();
    ann_->perks[PERK_UNDEAD] = ann_->perks[PERK_INORGANIC] = false;
    c.call();
    // Always read from Ann, so the rows aimed at id 3 or 100 show that a call for someone else
    // leaves her alone.
    EXPECT_EQ(c.value, ann_->get_health(c.hn));
    EXPECT_EQ(c.value, get_health(0, c.hn));
    std::vector<std::string> told;
    // Drops the status traffic by its first letter and keeps the rest in order, so an unexpected
    // extra message fails the row too.
    for (const std::string& l : lines(0))
      if (l[0] != '@' && l[0] != 'F' && l[0] != 'G' && l[0] != 'R') told.push_back(l);
    EXPECT_EQ(c.told, told);
  }
  EXPECT_EQ(0, get_health(100, HN_HELD)) << "nobody has that id";
}

TEST_F(StatusEffects, WhoMayFightWhom) {
  Player& bea = player(1, "Bea", 12, 10);
  const struct {
    const char* name;
    std::function<void()> setup;
    // Ids 0 and 1 are Ann and Bea, 3 is an empty slot, and 150 counts as a monster although none
    // is created here.
    int a, b;
    bool fight;
  } cases[] = {
      {"a player with himself", [] {}, 0, 0, true},
      {"a monster", [] {}, 0, 150, true},
      {"players who have not chosen to", [] {}, 0, 1, false},
      {"players who have", [&] { ann_->pvp = bea.pvp = true; }, 0, 1, true},
      {"one of them barred by a token",
       [&] {
         // Both have chosen to fight, so the token in Bea's inventory is the only thing left that
         // can refuse.
         ann_->pvp = bea.pvp = true;
         player_inventories[1].add(make_nopvp_token(), 1);
       },
       0, 1, false},
      {"on an arena", [&] { map_->arena = true; }, 0, 1, true},
      {"a slot nobody holds", [&] { ann_->pvp = true; }, 0, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears all that a row can switch on. The arena row, for one, must succeed with both flags
    // off, and the empty slot must be refused without an arena.
    ann_->pvp = bea.pvp = false;
    map_->arena = false;
    player_inventories[1].clear();
    c.setup();
    EXPECT_EQ(c.fight, both_pvp(c.a, c.b));
  }
}

TEST_F(StatusEffects, HealAndRestoreMana) {
  ann_->permanent_hp_bonus = 100;
  const int max = ann_->get_hp_max();
  // Keeps max - 10 well above zero; with a smaller maximum the wounded rows would turn into dead
  // ones.
  ASSERT_GT(max, 20);
  const struct {
    const char* name;
    // The gain is what really arrives, not what was asked: at max - 10, an amount of 50 gives 10.
    int hp, amount, gain;
  } cases[] = {
      {"a wound", max - 10, 4, 4}, {"up to the maximum", max - 10, 50, 10}, {"nothing to heal", max, 5, 0},
      {"the dead", 0, 50, 0},      {"below zero", -5, 50, 0},               {"no amount", max - 10, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ann_->hp = c.hp;
    EXPECT_EQ(c.gain, heal(0, c.amount, true));
    EXPECT_EQ(c.hp + c.gain, ann_->hp);
  }
  // Above the maximum, a plain cap would return -20 and lower the hit points; the gain must be 0
  // instead.
  ann_->hp = max + 20;
  EXPECT_EQ(0, heal(0, 5, false)) << "healing never takes hit points away";
  EXPECT_EQ(max + 20, ann_->hp);
  EXPECT_EQ(0, heal(150, 5, false));

  const int mana_max = ann_->get_mana_max();
  ann_->mana = 0;
  // The maximum may be below 3, so the expected gain is capped by it.
  EXPECT_EQ(std::min(3, mana_max), restore_mana(0, 3));
  EXPECT_EQ(0, restore_mana(0, -3));
  EXPECT_EQ(0, restore_mana(150, 3));
}

// hurt: with a creature behind it the damage goes through the combat rules; without (or
// when that creature is gone) it lands directly. A monster killed this way leaves its
// square but stays registered; a merchant is never hurt.
TEST_F(StatusEffects, Hurt) {
  Monster* rat = monster(RAT, 12, 10, 50);
  // The return value is the change in hit points, hence negative: 50 - 20 leaves 30.
  EXPECT_EQ(-20, hurt(rat->id, 20, "a falling rock", 4321, false)) << "an attacker id nobody has";
  EXPECT_EQ(30, rat->hp);

  Monster* wolf = monster(RAT, 13, 10, 500);
  // Resistance tells the two routes apart. With the wolf as attacker 20 is halved to 10, taking
  // the rat from 30 to 20; the direct 25 further down lands in full despite it.
  rat->set_resistance(MT_ARCANE, 50);
  EXPECT_EQ(-10, hurt(rat->id, 20, "a wolf's bite", wolf->id, false)) << "the rules of a blow apply";
  EXPECT_EQ(20, rat->hp);

  const int id = rat->id;
  // The rat has 20 left, yet the whole 25 is reported: the result is not cut to the hit points
  // remaining.
  EXPECT_EQ(-25, hurt(id, 25, "a falling rock", -1, false));
  ASSERT_EQ(rat, get_monster_ptr(id)) << "still registered";
  EXPECT_EQ(nullptr, map_->get_sent_at(12, 10)) << "but off its square";
  EXPECT_EQ(0, hurt(id, 5, "a falling rock", -1, false)) << "the dead are not hurt again";

  Monster* trader = monster(RAT, 14, 10, 50);
  trader->typ = MON_MERCHANT;
  EXPECT_EQ(0, hurt(trader->id, 20, "a falling rock", -1, false));
  EXPECT_EQ(50, trader->hp);

  Player& bea = player(1, "Bea", 11, 11);
  map_->no_pvp = true;
  // Id 0 is Ann, a real attacker, which is why -1 stands for nobody. The same 20 from nobody does
  // land on this level.
  EXPECT_EQ(0, hurt(1, 20, "Ann's spell", 0, false)) << "refused as player combat here";
  EXPECT_EQ(100, bea.hp);
  EXPECT_EQ(-20, hurt(1, 20, "a falling rock", -1, false));
  EXPECT_EQ(80, bea.hp);
}

TEST_F(StatusEffects, ThePlague) {
  // The lowest living value: catching the plague must not kill, so 1 stays 1.
  ann_->hp = 1;
  ann_->mana = 9;
  EXPECT_TRUE(disease_player(0, false));
  EXPECT_EQ(1, ann_->hp);
  // Half of 9 rounded down is 4, unless the maximum is lower still.
  EXPECT_EQ(std::min(4, ann_->get_mana_max()), ann_->mana);
  EXPECT_EQ(120, ann_->get_health(HN_DISEASED));
  EXPECT_TRUE(has_line(lines(0), "M You've caught the plague!"));
  ann_->hp = 40;
  EXPECT_FALSE(disease_player(0, false)) << "already diseased";
  EXPECT_EQ(40, ann_->hp);
  EXPECT_TRUE(lines(0).empty());
  // With the old disease cleared, only the undead perk can cause the refusal.
  ann_->set_health(HN_DISEASED, 0);
  ann_->perks[PERK_UNDEAD] = true;
  EXPECT_FALSE(disease_player(0, false)) << "the undead do not catch it";
}

// A player criminal for longer than griefer_crim_time is barred from player combat by a
// token, which goes once his criminal status has cleared, even with the rule switched off.
TEST_F(StatusEffects, TheGrieferRule) {
  const Item token = make_nopvp_token();
  server_config.set("griefer_crim_time", "600");
  // The limit is inclusive: 599 brings no token, 600 does.
  ann_->set_health(HN_CRIMINAL, 599);
  check_griefer(0);
  EXPECT_EQ(0, player_inventories[0].get_qty(token));
  ann_->set_health(HN_CRIMINAL, 600);
  check_griefer(0);
  EXPECT_EQ(1, player_inventories[0].get_qty(token));
  EXPECT_TRUE(has_line(lines(0), "M \x13You have been barred from PKing until your criminal status clears!"));
  check_griefer(0);
  EXPECT_EQ(1, player_inventories[0].get_qty(token)) << "one token is enough";

  // Zero switches the rule off, but a token already given stays until the criminal status itself
  // reaches 0.
  server_config.set("griefer_crim_time", "0");
  check_griefer(0);
  EXPECT_EQ(1, player_inventories[0].get_qty(token)) << "still criminal";
  ann_->set_health(HN_CRIMINAL, 0);
  check_griefer(0);
  EXPECT_EQ(0, player_inventories[0].get_qty(token));
}

TEST_F(StatusEffects, TheWerewolfTakesOffHisEquipment) {
  ann_->weapon = Item(I_SWORD);
  ann_->hat = Item(I_HELMET);
  // Bread is no ring, but the slot decides what comes off, not the kind of item.
  ann_->ring1 = Item(I_BREAD);
  ann_->set_health(HN_MOUNTED, 1);
  polymorph_player_into_werewolf(0);
  EXPECT_EQ(-1, ann_->get_health(HN_WEREWOLF_FORM));
  EXPECT_EQ(Item(), ann_->weapon);
  EXPECT_EQ(Item(), ann_->hat);
  EXPECT_EQ(Item(I_BREAD), ann_->ring1) << "rings stay on";
  EXPECT_EQ(0, ann_->get_health(HN_MOUNTED));
  // Kept in a variable because two checks need the same lines and a second read would come back
  // without them.
  const Lines got = lines(0);
  EXPECT_TRUE(line_starting(got, "#"));
  EXPECT_TRUE(has_line(got, "M You undergo a strange transformation!"));
}

}  // namespace
}  // namespace combattest
