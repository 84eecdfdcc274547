// Bandages, resurrection scrolls and the pet-raising item on the bundled town: what a
// healer of each skill cures first, the slow heal, the cool-off between bandages, and the
// scrolls' answers on the living, the dead and the empty square.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/actions/item_use_fixture.h"
#include "common/data/buffs.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"

namespace {

constexpr int HEALING = 21;  // dat/common.cfg
constexpr int RESURRECTION_SCROLL = 0x120, PET_RAISING_ITEM = 0x16d;

class Bandages : public ItemUseTest {
 protected:
  void SetUp() override {
    ItemUseTest::SetUp();
    if (HasFatalFailure()) return;
    join(1, "Bert", X + 1, Y);
    lines(1);
    hold(Item(BANDAGE), 10);
    // The cool-off between bandages is an entry of the buff table.
    ASSERT_GT(buffs.load(), 0);
  }
  Player& bert() { return player_table[1]; }
  SavedGlobal<Buffs> buffs_{buffs};

  int bandage_bert() { return use(Item(BANDAGE), X + 1, Y, 1); }
  std::vector<std::string> bert_messages() {
    std::vector<std::string> out;
    for (const std::string& l : lines(1))
      if (l.compare(0, 2, "M ") == 0) out.push_back(l);
    return out;
  }
};

// What one bandage does to Bert, by the healer's skill and Bert's state: the first cure
// the skill reaches, else the slow heal or why there is none. Every bandage is used up.
TEST_F(Bandages, TheFirstCureTheSkillReaches) {
  const struct {
    const char* name;
    float skill;
    std::vector<int> statuses;
    bool hurt;
    std::vector<std::string> to_anna, to_bert;
    std::vector<int> left;  // the statuses still on him
  } cases[] = {
      {"poison before blindness at 25", 25, {HN_BLIND, HN_POISONED}, false, {"M Cured Bert!"}, {"M Cured by Anna!"},
       {HN_BLIND}},
      {"blindness first at 35", 35, {HN_BLIND, HN_POISONED}, false, {"M Cured Bert's blindess!"},
       {"M Blindness cured by Anna!"}, {HN_POISONED}},
      {"disease at 40", 40, {HN_DISEASED}, false, {"M Cured Bert's disease!"}, {"M Disease cured by Anna!"}, {}},
      {"wounds at 50", 50, {HN_WOUNDED}, true, {"M You've tended Bert's wounds!"}, {"M Anna has tended your wounds!"}, {}},
      {"wounds too grave below 50", 49, {HN_WOUNDED}, true,
       {"M The bandages do little to help due to the severity of the wounds!", "M No effect!"}, {}, {HN_WOUNDED}},
      {"unhurt", 90, {}, false, {"M No effect!"}, {}, {}},
      {"hurt: a slow heal", 60, {}, true, {"M Bandage applied."}, {}, {HN_BANDAGED}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bert().hp = bert().get_hp_max() - (c.hurt ? 10 : 0);
    bert().remove_buff(48);
    for (int s : {HN_BLIND, HN_POISONED, HN_DISEASED, HN_WOUNDED, HN_BANDAGED}) bert().set_health(s, 0);
    // A cure leaves a short immunity behind; each case starts without one.
    std::fill(std::begin(bert().cooloffs), std::end(bert().cooloffs), 0);
    for (int s : c.statuses) bert().set_health(s, 60);
    anna().skills[HEALING] = c.skill;
    const int before = held(Item(BANDAGE));
    EXPECT_EQ(0, bandage_bert());
    EXPECT_EQ(c.to_anna, messages());
    EXPECT_EQ(c.to_bert, bert_messages());
    for (int s : {HN_BLIND, HN_POISONED, HN_DISEASED, HN_WOUNDED, HN_BANDAGED}) {
      const bool expected = std::find(c.left.begin(), c.left.end(), s) != c.left.end();
      EXPECT_EQ(expected, bert().get_health(s) != 0) << "status " << s;
    }
    EXPECT_EQ(before - 1, held(Item(BANDAGE)));
  }
}

// The heal per tick: the larger of a fifth of the skill and the share of the missing hit
// points the skill reaches.
TEST_F(Bandages, TheHealPerTick) {
  Monster* wolf = spawn(WOLF, X + 1, Y + 1);
  ASSERT_NE(nullptr, wolf);
  const int wolf_id = wolf->id;
  const struct {
    float skill;
    int max, missing, gain;
  } cases[] = {{60, 200, 100, 12}, {100, 400, 300, 24}, {1, 200, 10, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skill);
    Monster* m = get_monster_ptr(wolf_id);
    ASSERT_NE(nullptr, m);
    m->set_hp_max(c.max);
    m->hp = c.max - c.missing;
    m->set_health(HN_BANDAGED, 0);
    anna().skills[HEALING] = c.skill;
    EXPECT_EQ(0, use(Item(BANDAGE), X + 1, Y + 1, 1));
    EXPECT_EQ(std::vector<std::string>{"M Bandage applied."}, messages());
    EXPECT_EQ(c.gain, get_monster_ptr(wolf_id)->bandage_hp_gain);
  }
}

// The cool-off between two bandages on one player keeps the second bandage; a monster has
// none, and without anyone on the square the bandage stays too.
TEST_F(Bandages, OnceEveryTenSeconds) {
  anna().hp = anna().get_hp_max() - 5;
  EXPECT_EQ(0, use_on_self(Item(BANDAGE)));
  EXPECT_EQ(std::vector<std::string>{"M Bandage applied."}, messages());
  EXPECT_EQ(1, use_on_self(Item(BANDAGE)));
  EXPECT_EQ(std::vector<std::string>{"M You can only be bandaged once every 10 seconds!"}, messages());
  EXPECT_EQ(0, bandage_bert());
  messages();
  EXPECT_EQ(1, bandage_bert());
  EXPECT_EQ(std::vector<std::string>{"M Players can only be bandaged once every 10 seconds!"}, messages());
  EXPECT_EQ(8, held(Item(BANDAGE)));
  EXPECT_EQ(0, use(Item(BANDAGE), X - 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Heal who?"}, messages());
  EXPECT_EQ(8, held(Item(BANDAGE)));
}

// A cursed bandage on a player Anna may fight opens his wounds on one of the three answers
// of its draw and makes her a criminal; the other two, or players who may not fight, leave
// him as he was. Each bandage is used up. The draw is fixed: the line before it takes the
// stream's first draws for its packet key.
TEST_F(Bandages, ACursedBandageOnAFoe) {
  const Item cursed(static_cast<int32_t>(BANDAGE | ITEM_BIT_CURSED));
  const struct {
    bool foes;
    int draw;  // of int_rand(3)
    bool wounds;
  } cases[] = {{true, 0, false}, {true, 1, true}, {true, 2, false}, {false, 1, false}};
  hold(cursed, static_cast<int>(std::size(cases)));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "foes " << c.foes << ", draw " << c.draw);
    anna().pvp = bert().pvp = c.foes;
    bert().remove_buff(48);
    bert().set_health(HN_WOUNDED, 0);
    std::fill(std::begin(bert().cooloffs), std::end(bert().cooloffs), 0);
    anna().set_health(HN_CRIMINAL, 0);
    const int before = held(cursed);
    fix_draws(then(sent_lines(1), {{3, c.draw}}));
    EXPECT_EQ(0, use(cursed, X + 1, Y, 1));
    if (c.wounds) {
      EXPECT_EQ((std::vector<std::string>{"M You carefully apply the bandage ...", "M and the bleeding just won't stop!",
                                          "M You've been flagged as a criminal!"}),
                messages());
      EXPECT_NE(0, bert().get_health(HN_WOUNDED));
      EXPECT_GE(anna().get_health(HN_CRIMINAL), 600);
    } else {
      EXPECT_EQ((std::vector<std::string>{"M You carefully apply the bandage ...", "M and nothing happens!"}), messages());
      EXPECT_EQ(0, bert().get_health(HN_WOUNDED));
      EXPECT_EQ(0, anna().get_health(HN_CRIMINAL));
    }
    EXPECT_EQ(before - 1, held(cursed));
  }
}

class HealingScrolls : public Bandages {};

// A cursed resurrection scroll kills its reader; a plain one refuses the living and the
// empty square and keeps itself; the pet-raising item finds no pet.
TEST_F(HealingScrolls, ResurrectionAndPetRaising) {
  const Item cursed(static_cast<int32_t>(RESURRECTION_SCROLL | ITEM_BIT_CURSED));
  hold(Item(RESURRECTION_SCROLL), 2);
  EXPECT_EQ(0, use(Item(RESURRECTION_SCROLL), X + 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M That player isn't dead."}, messages());
  EXPECT_EQ(0, use(Item(RESURRECTION_SCROLL), X - 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M There is no one there to resurrect."}, messages());
  EXPECT_EQ(2, held(Item(RESURRECTION_SCROLL)));

  hold(Item(PET_RAISING_ITEM));
  EXPECT_EQ(0, use_on_self(Item(PET_RAISING_ITEM)));
  EXPECT_EQ(std::vector<std::string>{"M You don't have a pet."}, messages());
  EXPECT_EQ(1, held(Item(PET_RAISING_ITEM)));

  hold(cursed);
  EXPECT_EQ(0, use_on_self(cursed));
  EXPECT_LT(anna().hp, 1);
  EXPECT_EQ("M The resurrection goes horribly wrong ...", messages().at(0));
  EXPECT_EQ(0, held(cursed));
}

}  // namespace
