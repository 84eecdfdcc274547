// Feeding and taming on the bundled town: whom nothing can be offered, the creatures'
// diets, the taming chance and its outcomes, and a player's own pet dressed and fed. The
// creatures are the bundled world's; a case changes a kind's record where it needs a diet
// or tamability the world does not have (the fixture puts the records back).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/config.h"
#include "tests/actions/item_use_fixture.h"
#include "world/creatures/lookups.h"
#include "world/creatures/health.h"

namespace {

constexpr int HORSE = 0x221, MIRELA_KIND = 0x203;
constexpr int RANGER = 3;
constexpr int TAMING = 26, NECROMANCY = 18;  // dat/common.cfg

// Shared ground for the taming and pet cases: ranger() sets up player 0, creature() puts one
// creature beside her, offer() makes her use an item on that square. Call ranger() before
// offering, since it also hands out the items.
class Taming : public ItemUseTest {
 protected:
  // The index counts from FIRST_MONSTER_CODE, so a lower code would fall outside the table. The
  // reference is to the kind's one shared record: a change holds for the whole kind, not for one
  // creature.
  MonsterBase& kind(int code) { return monsters.bases[static_cast<size_t>(code - FIRST_MONSTER_CODE)]; }

  // Anna afresh: a ranger of that taming skill, holding two of each item.
  Player& ranger(float taming, const std::vector<Item>& pack) {
    Player& p = InProcessWorld::place_player(0, "Anna", X, Y);
    // Two of each, so that a case can tell an item used up (one left) from one kept (two left).
    for (const Item& i : pack) hold(i, 2);
    // The class matters to the rules: the warrior case below is turned away for his class alone,
    // whatever his skill.
    p.cls = RANGER;
    // A float, because the limits are probed just below whole numbers: 9.9 fails where 10 passes,
    // 54.9 where 55 does.
    p.skills[TAMING] = taming;
    // Whole stats, so that the little one taming try adds never shows as a rise.
    p.str = p.dex = p.intel = 20;
    return p;
  }

  // A fresh creature of the kind on the square east of her.
  Monster& creature(int code) {
    // Loops call this once per case, and the creature of the case before would still stand on the
    // square. On the first call the id is -1 and there is none to remove.
    if (Monster* old = get_monster_ptr(creature_id_)) monsters.remove(old->id);
    Monster* m = spawn(code, X + 1, Y);
    EXPECT_NE(nullptr, m);
    // The id is kept so that a test can look the creature up again after an offer instead of
    // relying on its old reference.
    creature_id_ = m ? m->id : -1;
    return *m;
  }

  // Aims at the very square creature() fills; if one of the two moves, the other must follow.
  int offer(const Item& item) { return use(item, X + 1, Y, 1); }

  // The taming draws, after the stats line that turns her to face the creature (and the
  // health line when the offering makes her visible) drew their packet keys.
  static void fix_taming_draws(const std::vector<std::pair<int, int>>& draws, int lines_first = 1) {
    // Each pair is the size of a draw and its result, so {100, 24} makes the draw out of 100 give
    // 24. Sent lines use up draws as well, so a wrong lines_first would hand the taming results to
    // packet keys.
    fix_draws(then(sent_lines(lines_first), draws));
  }

  // Stays -1 until creature() has placed one.
  int creature_id_ = -1;
};

// What offering one item to a wild creature gets: each case a creature, an item and the
// draws; the ranger's taming skill is 50, so that only the rules of the case stand in the way.
TEST_F(Taming, WhoTakesWhat) {
  const Item bread(BREAD), carrot(CARROT), cheese(CHEESE), filings(IRON_FILINGS), ingot(IRON_INGOT);
  // The curse is part of the item's code, so this is another item than plain cheese. Only a
  // favourite that is itself the cursed cheese matches it.
  const Item cursed_cheese(static_cast<int32_t>(CHEESE | ITEM_BIT_CURSED));
  // This line stands for a lost draw: the offer passed the rules of its case, and only then did
  // chance go against her. The table keeps pointers into the string, so it has to outlive the
  // table.
  const std::string hungry = "M The horse doesn't seem to be hungry right now.";
  const struct {
    const char* name;
    int code;
    // Runs once the creature and the player stand ready, and may change the kind's record, this
    // one creature or the player. Null leaves all three as they are.
    std::function<void(MonsterBase&, Monster&, Player&)> setup;
    Item item;
    const char* said;
  } cases[] = {
      {"a good creature", MIRELA_KIND, nullptr, bread, "M You can't feed or tame that!"},
      {"a named creature", HORSE, [](MonsterBase&, Monster& m, Player&) { m.named = true; }, carrot,
       "M You can't feed or tame that!"},
      {"a clone", HORSE, [](MonsterBase&, Monster& m, Player&) { m.clone = true; }, carrot,
       "M You can't feed or tame that!"},
      {"a quest target", HORSE, [](MonsterBase&, Monster& m, Player&) { m.quest_target = true; }, carrot,
       "M You can't feed or tame that!"},
      {"wounded", HORSE, [](MonsterBase&, Monster& m, Player&) { m.hp -= 1; }, carrot,
       "M That creature is not in any condition to be tamed!"},
      {"held", HORSE, [](MonsterBase&, Monster& m, Player&) { m.set_health(HN_HELD, 5); }, carrot,
       "M That creature is not in any condition to be tamed!"},
      {"asleep", HORSE, [](MonsterBase&, Monster& m, Player&) { m.set_health(HN_ASLEEP, 5); }, carrot,
       "M That creature is not in any condition to be tamed!"},
      {"a herbivore takes its favourite", HORSE, nullptr, carrot, hungry.c_str()},
      {"a herbivore takes bread", HORSE, nullptr, bread, hungry.c_str()},
      {"a herbivore refuses meat", HORSE, nullptr, Item(RAW_MEAT),
       "M The horse does not seem enthused with your offering!"},
      {"nobody takes cursed food", HORSE, nullptr, Item(static_cast<int32_t>(BREAD | ITEM_BIT_CURSED)),
       "M The horse does not seem enthused with your offering!"},
      {"nobody eats a sextant", HORSE, [](MonsterBase& b, Monster&, Player&) { b.diet = DIET_OMNIVORE; },
       Item(SEXTANT), "M The horse does not seem enthused with your offering!"},
      {"an omnivore takes cheese", HORSE, [](MonsterBase& b, Monster&, Player&) { b.diet = DIET_OMNIVORE; }, cheese,
       hungry.c_str()},
      {"an omnivore refuses metal", HORSE, [](MonsterBase& b, Monster&, Player&) { b.diet = DIET_OMNIVORE; },
       filings, "M The horse does not seem enthused with your offering!"},
      {"a metal-eater takes filings", HORSE, [](MonsterBase& b, Monster&, Player&) { b.diet = DIET_METALLIVORE; },
       filings, hungry.c_str()},
      {"a metal-eater takes an ingot", HORSE, [](MonsterBase& b, Monster&, Player&) { b.diet = DIET_METALLIVORE; },
       ingot, hungry.c_str()},
      {"a metal-eater refuses bread", HORSE, [](MonsterBase& b, Monster&, Player&) { b.diet = DIET_METALLIVORE; },
       bread, "M The horse does not seem enthused with your offering!"},
      {"diet 'n' refuses all but its favourite", HORSE,
       [](MonsterBase& b, Monster&, Player&) { b.diet = DIET_NOTHING, b.fav_food = Item(CHEESE); }, bread,
       "M The horse does not seem enthused with your offering!"},
      {"diet 'n' takes its favourite", HORSE,
       [](MonsterBase& b, Monster&, Player&) { b.diet = DIET_NOTHING, b.fav_food = Item(CHEESE); }, cheese,
       hungry.c_str()},
      {"diet 'n' takes its favourite cursed", HORSE,
       [&](MonsterBase& b, Monster&, Player&) { b.diet = DIET_NOTHING, b.fav_food = cursed_cheese; }, cursed_cheese,
       hungry.c_str()},
      {"an undead needs necromancy", SKELETON,
       [](MonsterBase& b, Monster&, Player& p) { b.tamability = 30, b.diet = DIET_OMNIVORE, p.skills[NECROMANCY] = 24; },
       bread, "M That creature requires 25 in necromancy in order to be tamed!"},
      {"an undead tamed by a necromancer", SKELETON,
       [](MonsterBase& b, Monster&, Player& p) { b.tamability = 30, b.diet = DIET_OMNIVORE, p.skills[NECROMANCY] = 25; },
       bread, "M The skeleton doesn't seem to be hungry right now."},
      {"a warrior", HORSE, [](MonsterBase&, Monster&, Player& p) { p.cls = WARRIOR; }, carrot,
       "M Your class doesn't have access to taming!"},
      {"too little skill", HORSE, [](MonsterBase&, Monster&, Player& p) { p.skills[TAMING] = 9.9f; }, carrot,
       "M You have no chance of taming that!"},
      {"just enough skill", HORSE, [](MonsterBase&, Monster&, Player& p) { p.skills[TAMING] = 10; }, carrot,
       hungry.c_str()},
      {"large", HORSE, [](MonsterBase&, Monster& m, Player&) { m.large = true; }, carrot,
       "M You have no chance of taming that!"},
      {"confused", HORSE, [](MonsterBase&, Monster& m, Player&) { m.set_health(HN_CONFUSED, 5); }, carrot,
       "M You have no chance of taming that!"},
      {"not tamable", HORSE, [](MonsterBase&, Monster& m, Player&) { m.tamable = false; }, carrot,
       "M You have no chance of taming that!"},
      {"tamability 0", HORSE, [](MonsterBase& b, Monster&, Player&) { b.tamability = 0; }, carrot,
       "M You have no chance of taming that!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share the kind's record within this one test, so it is copied before setup touches it
    // and put back at the end of the pass. Otherwise a diet set for one case would decide the
    // next.
    const MonsterBase as_loaded = kind(c.code);
    Player& p = ranger(50, {c.item});
    Monster& m = creature(c.code);
    if (c.setup) c.setup(kind(c.code), m, p);
    // Takes out what was sent while the case was set up, so that messages() holds the answer to
    // the offer alone.
    lines(0);
    // 99 loses at these chances. The horse with bread stands at 50 - 15 + 10 = 45, with its
    // favourite at 65, and the skeleton of tamability 30 at 30. An offer that passes the rules
    // thus ends in the "hungry" line and changes nothing.
    fix_taming_draws({{100, 99}});
    EXPECT_EQ(0, offer(c.item));
    // The whole list is compared, so a second message would fail the case too.
    EXPECT_EQ(std::vector<std::string>{c.said}, messages());
    EXPECT_EQ(2, held(c.item)) << "nothing is used up";
    kind(c.code) = as_loaded;
  }
}

// The chance: taming skill less tamability plus 10, 20 more with the favourite food; a
// boss counts half again as hard. The draw decides; a third of successes end in taming.
TEST_F(Taming, TheTamingDraw) {
  // The horse's tamability is 15, so at skill 30 bread gives 30 - 15 + 10 = 25: a draw of 24
  // succeeds and 25 misses. The carrot raises that to 45, which is why 44 still succeeds.
  const Item carrot(CARROT), bread(BREAD), raw_meat(RAW_MEAT);
  const struct {
    const char* name;
    int code;
    // A boss horse counts as 22, half again 15 with the fraction dropped. Skill 16 then leaves 16
    // - 22 + 10 = 4 and is refused outright, though the carrot would add 20. Skill 17 leaves 5,
    // enough to try, and the carrot makes it 25. The floor of 5 is thus applied before the bonus.
    bool boss;
    float skill;
    Item item;
    // The draw out of 3 follows only a success: 1 tames, while 0 and 2 merely use up the food.
    // Empty means that she is refused before anything is drawn.
    std::vector<std::pair<int, int>> draws;
    const char* said;
    bool used_up;
  } cases[] = {
      {"just missed", HORSE, false, 30, bread, {{100, 25}}, "M The horse doesn't seem to be hungry right now.", false},
      {"just made", HORSE, false, 30, bread, {{100, 24}, {3, 0}}, "M The horse accepts your offering.", true},
      {"the favourite helps", HORSE, false, 30, carrot, {{100, 44}, {3, 2}}, "M The horse accepts your offering.",
       true},
      {"tamed", HORSE, false, 30, carrot, {{100, 0}, {3, 1}}, "M The horse appears to accept you as its master.",
       true},
      {"an evil creature settles down", WOLF, false, 30, raw_meat, {{100, 0}, {3, 1}},
       "M The wolf takes your offering and settles down somewhat.", true},
      {"a boss of tamability 15 counts 22: too hard at 16", HORSE, true, 16, carrot, {},
       "M You have no chance of taming that!", false},
      {"a boss: its chance at 17", HORSE, true, 17, carrot, {{100, 24}, {3, 0}}, "M The horse accepts your offering.",
       true},
      {"a boss: no more", HORSE, true, 17, carrot, {{100, 25}}, "M The horse doesn't seem to be hungry right now.",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player& p = ranger(c.skill, {c.item});
    Monster& m = creature(c.code);
    m.boss = c.boss;
    // Set so that the last check can tell the two ends apart: an outright refusal leaves the -1, a
    // real try sets it to 0.
    p.set_health(HN_INVISIBLE, -1);
    lines(0);
    // Two lines go out before the taming draw here, her stats and the health line that ends her
    // invisibility.
    if (!c.draws.empty()) fix_taming_draws(c.draws, 2);
    offer(c.item);
    EXPECT_EQ(std::vector<std::string>{c.said}, messages());
    EXPECT_EQ(c.used_up ? 1 : 2, held(c.item));
    // Whoever gets as far as a chance is seen.
    EXPECT_EQ(c.draws.empty() ? -1 : 0, p.get_health(HN_INVISIBLE));
  }
}

// Half again 40 is 60, so skill 54.9 leaves 54.9 - 60 + 10 = 4.9, just under the 5 that a try
// needs.
TEST_F(Taming, ABossOfTamability40CountsAs60) {
  kind(HORSE).tamability = 40;
  Player& p = ranger(54.9f, {Item(CARROT)});
  creature(HORSE).boss = true;
  offer(Item(CARROT));
  EXPECT_EQ(std::vector<std::string>{"M You have no chance of taming that!"}, messages());
  // At 55 the chance is 5, and 25 with its favourite food.
  p.skills[TAMING] = 55;
  // 24 is the highest draw that beats 25. The 0 out of 3 leaves the horse wild, so the next offer
  // goes through the chance again, and with the last carrot: the refusal cost none, this success
  // costs one.
  fix_taming_draws({{100, 24}, {3, 0}});
  offer(Item(CARROT));
  EXPECT_EQ(std::vector<std::string>{"M The horse accepts your offering."}, messages());
  fix_taming_draws({{100, 25}});
  offer(Item(CARROT));
  EXPECT_EQ(std::vector<std::string>{"M The horse doesn't seem to be hungry right now."}, messages());
}

// Draws that would make the horse a pet only calm an evil creature: it turns neutral and drops its
// target and its attack.
TEST_F(Taming, AnEvilCreatureThatSettlesDownForgetsItsFoe) {
  ranger(30, {Item(RAW_MEAT)});
  Monster& wolf = creature(WOLF);
  // Player 0 is Anna herself, so the wolf is attacking the one who feeds it.
  wolf.target_id = 0;
  wolf.action = MA_ATTACK;
  fix_taming_draws({{100, 0}, {3, 1}});
  offer(Item(RAW_MEAT));
  Monster* after = get_monster_ptr(creature_id_);
  ASSERT_NE(nullptr, after);
  EXPECT_EQ(ALIGN_NEUTRAL, after->get_align());
  EXPECT_EQ(-1, after->target_id);
  EXPECT_EQ(MA_NOTHING, after->action);
}

TEST_F(Taming, ToxicFoodPoisonsATamedCreatureAndDungeonMastersKeepTheirFood) {
  // The material is part of the code as well, so this is a different item from the plain carrot,
  // and held() counts it apart.
  const Item toxic_carrot = make_code(CARROT, MAT_TOXIC, 0, 0);
  ranger(30, {toxic_carrot}).dm = true;
  creature(HORSE);
  // A draw of 0 wins at any chance high enough to be tried, and 1 out of 3 tames. The poison needs
  // that outcome, as it falls on a creature that was tamed.
  fix_taming_draws({{100, 0}, {3, 1}});
  offer(toxic_carrot);
  EXPECT_EQ((std::vector<std::string>{"M The horse appears to accept you as its master.",
                                      "M The horse doesn't look well after eating the tainted carrot!"}),
            messages());
  EXPECT_EQ(60, get_monster_ptr(creature_id_)->get_health(HN_POISONED));
  // Both are still there although the taming succeeded, which would have cost another player one.
  // Dressing a pet is different: there a dungeon master gives the item up too.
  EXPECT_EQ(2, held(toxic_carrot));
}

TEST_F(Taming, OfferingToAPlayerOrToNobody) {
  Player& anna = ranger(50, {Item(CARROT)});
  Player& bob = InProcessWorld::place_player(1, "Bob", X, Y + 1);
  // Bob stands to the south, so she must start out facing elsewhere for the turn to show.
  anna.direction = DIR_NORTH;
  EXPECT_EQ(0, use(Item(CARROT), bob.x, bob.y, 1));
  // All the reply lines are needed here, not only the messages, because the stats line is looked
  // for below.
  const std::vector<std::string> got = replies();
  EXPECT_TRUE(std::find(got.begin(), got.end(), "M No effect!") != got.end()) << ::testing::PrintToString(got);
  EXPECT_EQ(DIR_SOUTH, anna.direction);
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& l) { return l.compare(0, 2, "H ") == 0; }))
      << "her new facing goes out with her stats";
  // Nobody stands to the west. The offer gets a question for an answer, and neither this one nor
  // the one to Bob costs a carrot.
  EXPECT_EQ(0, use(Item(CARROT), X - 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Use carrot on what?"}, messages());
  EXPECT_EQ(2, held(Item(CARROT)));
}

// Adds a creature that is already owned. Offers to it follow other rules than those to a wild one:
// no taming skill is needed, and what can be worn is put on.
class Pets : public Taming {
 protected:
  // Her pet, named Dobbin, at full health.
  Monster& pet() {
    // A new horse on each call, so hunger, loyalty and worn items do not carry over from one case
    // to the next.
    Monster& m = creature(HORSE);
    m.pet = true;
    m.owner_id = 0;
    m.set_name("Dobbin");
    // A name shuts a wild creature off from offers, as the first table shows, but a named pet
    // still takes them. Its name then replaces "The horse" in the messages.
    m.named = true;
    return m;
  }
};

TEST_F(Pets, DressingAPetTakesTheItemAndGivesBackTheOldOne) {
  const Item plain(PLAIN_RING), signet(SIGNET_RING), pendant(PENDANT), belt(LEATHER_BELT);
  // Skill 0 shows that a pet is dressed without any taming skill.
  ranger(0, {plain, signet, pendant, belt}).dm = true;
  Monster& dobbin = pet();
  // The creature is looked up by id after each offer, so the checks read the world's own record of
  // it.
  const int id = dobbin.id;
  offer(plain);
  EXPECT_EQ(std::vector<std::string>{"M Dobbin is now wearing the plain ring!"}, messages());
  EXPECT_EQ(plain, get_monster_ptr(id)->ring1);
  EXPECT_EQ(1, held(plain)) << "a dungeon master too hands the ring over";
  // The second ring goes into the same place, ring1, and pushes the first one out: plain rings go
  // from 2 to 1 and back to 2.
  offer(signet);
  EXPECT_EQ(std::vector<std::string>{"M Dobbin is now wearing the signet ring!"}, messages());
  EXPECT_EQ(signet, get_monster_ptr(id)->ring1);
  EXPECT_EQ(2, held(plain)) << "the ring it wore comes back";
  offer(pendant);
  offer(belt);
  EXPECT_EQ(pendant, get_monster_ptr(id)->amulet);
  EXPECT_EQ(belt, get_monster_ptr(id)->belt);
  // Whatever the worn things do to the maximum, a pet that began at full health must still be at
  // it.
  EXPECT_EQ(get_monster_ptr(id)->get_hp_max(), get_monster_ptr(id)->hp);
  // A script may offer what she does not hold: then nothing changes.
  messages();
  const Item torc(0x56);
  // Calls the script function directly, past the use request, so the function itself has to notice
  // that she holds no such item.
  EXPECT_EQ("nil", lua("return feed_or_tame(0, get_monster_ptr(" + std::to_string(id) + "), Item(0x56))"));
  EXPECT_EQ(std::vector<std::string>{}, messages());
  EXPECT_EQ(pendant, get_monster_ptr(id)->amulet);
  // A cursed ring is no dress: it is offered as food, and refused.
  const Item cursed_ring(static_cast<int32_t>(PLAIN_RING | ITEM_BIT_CURSED));
  hold(cursed_ring);
  offer(cursed_ring);
  EXPECT_EQ(std::vector<std::string>{"M Dobbin does not seem enthused with your offering!"}, messages());
  EXPECT_EQ(signet, get_monster_ptr(id)->ring1);
}

// The favourite is worth 2 and other food 1, cut off at 20: from 19 the carrot gives 20, not 21.
// At 20 the food is still eaten, so one of the two is gone in each case.
TEST_F(Pets, FeedingAPetRaisesItsLoyaltyUpTo20) {
  const struct {
    const char* name;
    int loyalty;
    Item item;
    int loyalty_after;
  } cases[] = {
      {"its favourite", 5, Item(CARROT), 7},
      {"other food", 5, Item(BREAD), 6},
      {"its favourite near the top", 19, Item(CARROT), 20},
      {"at the top", 20, Item(CARROT), 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ranger(0, {c.item});
    Monster& dobbin = pet();
    dobbin.loyalty = c.loyalty;
    lines(0);
    offer(c.item);
    EXPECT_EQ(std::vector<std::string>{"M Dobbin happily consumes the " + wl.get_full_name(c.item) + "!"}, messages());
    EXPECT_EQ(c.loyalty_after, get_monster_ptr(creature_id_)->loyalty);
    EXPECT_EQ(1, held(c.item));
  }
}

TEST_F(Pets, APetEatsOnlyWhenHungryAndOnlyFromItsOwner) {
  ranger(0, {Item(CARROT)});
  Monster& dobbin = pet();
  // High means well fed: at 2001 it turns the carrot down, at 0 it will eat.
  dobbin.hunger = 2001;
  offer(Item(CARROT));
  EXPECT_EQ(std::vector<std::string>{"M Dobbin doesn't seem to be hungry right now."}, messages());
  // Made hungry first, so that the wrong owner is the only reason left for the next refusal.
  dobbin.hunger = 0;
  dobbin.owner_id = 1;
  offer(Item(CARROT));
  EXPECT_EQ(std::vector<std::string>{"M You may only feed your own pet."}, messages());
  // A cursed favourite is taken off her hands only to be refused, and costs loyalty.
  const Item cursed_carrot(static_cast<int32_t>(CARROT | ITEM_BIT_CURSED));
  // With the usual favourite the curse would get the carrot turned away at once, as with the
  // cursed ring above. Making it the favourite lets it past the diet, to the later refusal that
  // lowers loyalty from 5 to 4.
  kind(HORSE).fav_food = cursed_carrot;
  hold(cursed_carrot);
  dobbin.owner_id = 0;
  dobbin.loyalty = 5;
  offer(cursed_carrot);
  EXPECT_EQ(std::vector<std::string>{"M Dobbin refuses to eat the cursed carrot!"}, messages());
  EXPECT_EQ(4, dobbin.loyalty);
  // Plain carrots only: neither the offer to the sated pet nor the one to another's pet used one
  // up.
  EXPECT_EQ(2, held(Item(CARROT)));
  // Toxic food makes it ill.
  const Item toxic = make_code(CARROT, MAT_TOXIC, 0, 0);
  // The pet is still at hunger 0, since it ate nothing so far. The favourite is now the cursed
  // carrot, so this one is taken as ordinary herbivore food.
  hold(toxic);
  offer(toxic);
  EXPECT_EQ((std::vector<std::string>{"M Dobbin happily consumes the tainted carrot!",
                                      "M Dobbin doesn't look well after eating the tainted carrot!"}),
            messages());
  EXPECT_EQ(60, dobbin.get_health(HN_POISONED));
}

}  // namespace
