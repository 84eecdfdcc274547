// Pets: their file and its round trip, refused files, raising a dead pet, orders, stables,
// evolution; taking monsters out of the world; raising zombies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "rules/pet_file.h"
#include "rules/pets.h"
#include "tests/common/temp_dir.h"
#include "tests/rules/monster_fixture.h"

namespace monstertest {
namespace {

constexpr int RAT = combattest::RAT, WATCH = combattest::WATCH;
constexpr int WOLF = 0x206, DIRE_WOLF = 0x215;  // a cave wolf grows into a dire wolf
constexpr int CORPSE = 0x10A;

// Gives each test player 0, Ann, standing at 10,10 on the fixture's level, with no pet yet. Tests
// make pets through pet_of_ann or load them from a file, then find the live one through
// ann_->pet_id, because loading, swapping and evolving all put a different Monster behind that id.
class Pets : public MonsterLife {
 protected:
  void SetUp() override {
    MonsterLife::SetUp();
    ann_ = &player(0, "Ann", 10, 10);
    // Pins the bond that remove_mob asks of a pet before it leaves it dead instead of deleting it;
    // the test with bond_t at 600 sits exactly on this limit.
    server_config.set("bond_time", 600);
  }
  // The default square is next to Ann. set_pet also writes the new id to ann_->pet_id and removes
  // a dead pet it replaces, so a second call invalidates pointers to such a pet.
  Monster* pet_of_ann(int code = RAT, int x = 11, int y = 10) {
    Monster* m = monster(code, x, y);
    set_pet(m, 0, "Fluffy");
    return m;
  }
  static std::string pet_file() { return slurp("pets/Ann.txt"); }

  Player* ann_ = nullptr;
};

TEST_F(Pets, MakingAMonsterAPet) {
  Monster* old = pet_of_ann(RAT, 12, 12);
  old->hp = 0;
  // Copied now because set_pet removes the old pet, after which `old` must not be read.
  const int old_id = old->id;
  Monster* m = monster(WATCH, 11, 10);
  // Boss and a limited life are set first so that the checks below see set_pet clear them; a plain
  // monster might pass without any clearing.
  m->boss = true;
  m->time_alive = 20;
  set_pet(m, 0, "Rex");
  EXPECT_TRUE(m->pet);
  EXPECT_EQ(0, m->owner_id);
  EXPECT_EQ("Rex", m->name);
  EXPECT_TRUE(m->named);
  EXPECT_EQ(10, m->loyalty);
  EXPECT_EQ(1000, m->hunger);
  EXPECT_EQ(0, m->bond_t);
  EXPECT_EQ(PS_FOLLOWING, m->pet_state);
  EXPECT_EQ(MA_FOLLOW_OWNER, m->action);
  EXPECT_FALSE(m->boss);
  EXPECT_EQ(-1, m->time_alive);
  EXPECT_EQ(m->id, ann_->pet_id);
  EXPECT_EQ(nullptr, get_monster_ptr(old_id)) << "the dead pet it replaced is gone";
  // A null monster must leave the owner's link to the present pet as it was.
  set_pet(nullptr, 0, "nobody");
  EXPECT_EQ(m->id, ann_->pet_id);
}

TEST_F(Pets, APetFileHoldsNineLinesAndLoadsBackTheSamePet) {
  Monster* m = pet_of_ann();
  m->hp = 33;
  m->hp_max = 80;
  m->str = 21, m->dex = 18, m->intel = 14;
  m->magic_resistance = 12;
  m->mana_max = 9, m->mana = 5;
  m->speed = 850, m->thaco = 7, m->base_ac = 4, m->dmg_dice = 2, m->dmg_sides = 5;
  m->pet_state = PS_GUARDING;
  m->bond_t = 321, m->xp = 456, m->lvl = 3, m->hunger = 800, m->loyalty = 7, m->evo_lvl = 1;
  m->leash = 3, m->pet_spell_mode = 2;
  m->pet_flags = "hx";
  // Whatever spells the creature starts with would also land in the sp= line, and the text is
  // compared whole.
  m->unlearn_spells();
  m->learn_spell("zap");
  m->learn_spell("harm");
  m->ring1 = Item(0x1f3);
  m->map_level = LEVEL;
  ASSERT_EQ(0, save_pet(0));
  const std::string text = pet_file();
  EXPECT_EQ("11 10 7\n205 0\nFluffy\n33 80 21 18 14 0 12\n5 9 850 7 4 2 5\ng 321 456 3 800 7 1 3 2\nhx\nsp=zap:harm\n1f3 0 0 0 0 0 0",
            text);

  // Unloading takes the pet out of the world but leaves its file, which the load below needs. `m`
  // is not used again after this.
  ASSERT_EQ(0, unload_pet(0));
  EXPECT_EQ(-1, ann_->pet_id);
  ASSERT_EQ(0, load_pet(0, -1));
  Monster* back = get_monster_ptr(ann_->pet_id);
  ASSERT_NE(nullptr, back);
  // Writing the loaded pet out again and comparing the text checks all the saved fields at once.
  EXPECT_EQ(text, pet_file_text(*back));
  EXPECT_EQ(back->id, map_->get_sent_id_at(11, 10));
  EXPECT_EQ(2, load_pet(0, -1)) << "already in the world";
}

TEST_F(Pets, LoadingTellsWhatItFound) {
  // Zero is returned both when a pet was loaded and when there is no file, so only pet_id tells
  // the two apart.
  EXPECT_EQ(0, load_pet(0, -1)) << "no file";
  std::filesystem::create_directories("pets");
  // The third number on the first line is the level, here 9, while the load below asks for level
  // 7.
  spit("pets/Ann.txt", "11 10 9\n205 0\nFluffy\n");
  EXPECT_EQ(-1, load_pet(0, LEVEL)) << "a file for another level";
  EXPECT_EQ(-1, ann_->pet_id);

  spit("pets/Ann.txt", "11 10 7\n100 0\nFluffy\n");
  EXPECT_EQ(1, load_pet(0, -1));
  EXPECT_NE(std::string::npos, log_text().find("invalid pet code 100 for player Ann"));
  EXPECT_TRUE(has_line(lines(0), "M Your pet could not be loaded - please contact a GM or DM!"));
  EXPECT_EQ("11 10 7\n100 0\nFluffy\n", pet_file()) << "the file stays";

  // A short file: what it does not reach keeps the defaults.
  spit("pets/Ann.txt", "11 10 7\n205 0\nFluffy\n");
  ASSERT_EQ(0, load_pet(0, -1));
  Monster* m = get_monster_ptr(ann_->pet_id);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(10, m->loyalty);
  EXPECT_EQ(1000, m->hunger);
  EXPECT_EQ(1, m->lvl);
  // A pet from a short file starts above the bond time of 600 set in SetUp, unlike a newly made
  // pet, whose bond_t is 0.
  EXPECT_EQ(700, m->bond_t);
}

TEST_F(Pets, ADeadPetLoadsOffTheMapAndRisesBesideItsOwner) {
  std::filesystem::create_directories("pets");
  // The pet has 0 of 90 hit points, a bond of 900, hunger 300 and loyalty 2. The checks after
  // raising build on these: 30 hit points is a third of 90, loyalty goes from 2 to 4 and hunger
  // from 300 to 500.
  spit("pets/Ann.txt", "30 30 7\n205 0\nFluffy\n0 90 20 20 20 0 0\n0 0 900 3 8 1 4\ng 900 0 1 300 2 0 1 0\n\nsp=\n");
  ASSERT_EQ(0, load_pet(0, -1));
  Monster* m = get_monster_ptr(ann_->pet_id);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(-1, map_->get_sent_id_at(30, 30)) << "off the map";

  EXPECT_EQ(0, res_pet(0, false));
  // The pet was saved at 30,30, so being within 3 squares of Ann at 10,10 shows that it was moved
  // to her.
  EXPECT_LE(std::abs(m->x - 10), 3);
  EXPECT_LE(std::abs(m->y - 10), 3);
  EXPECT_EQ(m->id, map_->get_sent_id_at(m->x, m->y));
  EXPECT_EQ(30, m->hp);
  EXPECT_EQ(PS_GUARDING, m->pet_state);
  EXPECT_EQ(4, m->loyalty);
  EXPECT_EQ(500, m->hunger);
  EXPECT_EQ(1, res_pet(0, false)) << "alive";

  m->hp = 0;
  // With true as the second argument the pet rises with all 90 hit points instead of a third.
  EXPECT_EQ(0, res_pet(0, true));
  EXPECT_EQ(90, m->hp);
  ann_->pet_id = -1;
  EXPECT_EQ(2, res_pet(0, false));
}

// Walled in, the owner has no room to raise his pet: not even on the open floor beyond the
// wall two squares east of him.
TEST_F(Pets, NoRoomToRaiseAPet) {
  SMap& cell = add_level(7, 7, 8);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 3; ++x) cell.set_tile(x, y, T_WALL);
  // Opened after the walls are laid, since the loop covers this square too. Ann stands here, and
  // the nearest open floor is at x = 3.
  cell.set_tile(1, 3, T_FLOOR);
  // Ann must leave the old level's map before she is placed in the cell, or she would be listed on
  // both.
  map_->remove_sent_data(ann_);
  place_player(cell, 0, 1, 3);
  Monster* m = pet_of_ann();
  m->hp = 0;
  // Reading a player's lines also empties them, so the check below sees only what res_pet sent.
  lines(0);
  EXPECT_EQ(3, res_pet(0, false));
  EXPECT_TRUE(has_line(lines(0), "M There is no room to raise your pet here!"));
  EXPECT_EQ(0, m->hp);
}

TEST_F(Pets, Orders) {
  Monster* m = pet_of_ann();
  // One pet goes through all the rows, so each row starts from what the one before left: the leash
  // stays at 4 once set, and "spells" steps the mode from 0 to 1 to 2 and back to 0. Rows with a
  // refused or unknown order repeat the previous values. Moving a row means recalculating those
  // after it.
  const struct {
    const char* word;
    const char* reply;
    int state, leash, mode;
  } cases[] = {
      {"stay", "M Fluffy will stay here until commanded otherwise.", 's', 1, 0},
      {"follow", "M Fluffy will follow you until commanded otherwise.", 'f', 1, 0},
      {"heel", "M Fluffy will follow you but not chase enemies.", 'h', 1, 0},
      {"guard", "M Fluffy will guard you until commanded otherwise.", 'g', 1, 0},
      {"wander", "M Fluffy is free to wander around whereever it likes!", 'W', 1, 0},
      {"leash", "M Fluffy's leash length is currently 1. Usage: leash [1-5], only applies to guard mode.", 'W', 1, 0},
      {"leash 4", "M Fluffy's leash length set to 4!", 'W', 4, 0},
      {"leash 7", "M Leash length must be between 1 and 5.", 'W', 4, 0},
      {"leashes", "M Leash length must be between 1 and 5.", 'W', 4, 0},
      {"spells", "M Your pet will now only cast spells and NOT engage in melee combat.", 'W', 4, 1},
      {"spells", "M Your pet will NOT cast spells and will only fight physically.", 'W', 4, 2},
      {"spells", "M Your pet will now cast and fight normally.", 'W', 4, 0},
      {"sit", nullptr, 'W', 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    order_pet(0, m, c.word);
    // Read once into a variable, because a second read would find nothing to print on failure.
    const Lines got = lines(0);
    if (c.reply) {
      EXPECT_TRUE(has_line(got, c.reply)) << ::testing::PrintToString(got);
    } else {
      EXPECT_TRUE(got.empty()) << ::testing::PrintToString(got);
    }
    EXPECT_EQ(c.state, m->pet_state);
    EXPECT_EQ(c.leash, m->leash);
    EXPECT_EQ(c.mode, m->pet_spell_mode);
  }
}

TEST_F(Pets, ADisloyalPetIgnoresHalfItsOrdersUnlessItIsHeld) {
  Monster* m = pet_of_ann();
  m->loyalty = 3;
  int ignored = 0;
  // An obeyed "stay" replaces the wild state and an ignored one sets it, so each pass counts by
  // itself. At one half, 20 of 40 are expected; the limits of 9 to 31 lie over three standard
  // deviations (about 3.2 each) away, so chance hardly ever fails the test.
  for (int i = 0; i < 40; ++i) {
    order_pet(0, m, "stay");
    if (m->pet_state == PS_WILD) ++ignored;
  }
  EXPECT_GT(ignored, 8);
  EXPECT_LT(ignored, 32);
  EXPECT_TRUE(has_line(lines(0), "M Fluffy ignores you and wanders off!"));

  // Were the flag without effect, 20 obeyed orders in a row at one half would come up about once
  // in a million runs.
  m->pet_flags = "h";
  for (int i = 0; i < 20; ++i) {
    order_pet(0, m, "guard");
    EXPECT_EQ(PS_GUARDING, m->pet_state);
  }
  // The 'h' flag is still set, so this shows that it does not help at loyalty 1. Both refused
  // orders are "stay", and the state must still be guarding at the end.
  m->loyalty = 1;
  order_pet(0, m, "stay");
  m->hp = 0;
  order_pet(0, m, "stay");
  const Lines got = lines(0);
  EXPECT_TRUE(has_line(got, "M Fluffy refuses to obey your order!"));
  EXPECT_TRUE(has_line(got, "M Fluffy cannot obey your orders as it is dead!"));
  EXPECT_EQ(PS_GUARDING, m->pet_state);
}

TEST_F(Pets, SwappingWithAnEmptyStableAndBack) {
  EXPECT_EQ(1, swap_pet(0, 1)) << "nothing to swap";
  Monster* m = pet_of_ann();
  // An unusual maximum marks this very pet, so a fresh rat with the same name would not pass for
  // it after the two swaps.
  m->hp_max = 77;
  m->pet_state = PS_STAYING;
  EXPECT_EQ(0, swap_pet(0, 1));
  EXPECT_EQ(-1, ann_->pet_id);
  EXPECT_FALSE(std::filesystem::exists("pets/Ann.txt"));
  EXPECT_TRUE(std::filesystem::exists("pets/Ann.1.txt"));

  EXPECT_EQ(0, swap_pet(0, 1));
  Monster* back = get_monster_ptr(ann_->pet_id);
  ASSERT_NE(nullptr, back);
  EXPECT_EQ("Fluffy", back->name);
  EXPECT_EQ(77, back->hp_max);
  EXPECT_EQ(PS_GUARDING, back->pet_state) << "a staying pet comes back guarding";
  EXPECT_FALSE(std::filesystem::exists("pets/Ann.1.txt"));
}

TEST_F(Pets, ASwapThatCannotMoveAFileLeavesTheFilesAndThePet) {
  Monster* m = pet_of_ann();
  m->hp_max = 66;
  // A directory with something in it stands where pet_swap_path points, so no file can be moved to
  // that name and the swap has to give up.
  std::filesystem::create_directories("pets/Ann.swap/blocked");
  spit("pets/Ann.1.txt", "11 10 7\n206 0\nWolfie\n");
  EXPECT_EQ(1, swap_pet(0, 1)) << "nothing was swapped";
  Monster* still = get_monster_ptr(ann_->pet_id);
  ASSERT_NE(nullptr, still);
  EXPECT_EQ("Fluffy", still->name);
  EXPECT_EQ(66, still->hp_max);
  EXPECT_EQ("11 10 7\n206 0\nWolfie\n", slurp("pets/Ann.1.txt"));
  EXPECT_NE(std::string::npos, pet_file().find("Fluffy"));
}

TEST(PetPaths, OnlyPlainNamesMakeAPath) {
  EXPECT_EQ("pets/Ann.txt", pet_file_path("Ann"));
  EXPECT_EQ("pets/Ann.3.txt", stabled_pet_path("Ann", 3));
  EXPECT_EQ("pets/Ann.swap", pet_swap_path("Ann"));
  // A slash could lead out of the pets directory, so such names, like an empty one or one with a
  // leading dot, give an empty path. Callers must take an empty path as no file.
  for (const char* bad : {"../Ann", "a/b", "..", "", ".hidden"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ("", pet_file_path(bad));
    EXPECT_EQ("", stabled_pet_path(bad, 1));
    EXPECT_EQ("", pet_swap_path(bad));
  }
}

TEST_F(Pets, AnEvolvedPetIsNeverWeakerAndTheSquareAtOneOneKeepsItsCreature) {
  // Both forms exist until the next tick. This creature shows that removing the old form then
  // clears neither 1,1 nor the square the new form has taken over.
  Monster* bystander = monster(RAT, 1, 1);
  const int bystander_id = bystander->id;
  Monster* old = pet_of_ann(WOLF);
  old->hp_max = 500;
  old->intel = 99;
  old->magic_resistance = 77;
  old->thaco = 20;
  old->base_ac = 15;
  old->speed = 300;
  // Damage is compared by dice times sides, here 5 x 5 = 25, so the new form may reach it with
  // another pair of numbers.
  old->dmg_dice = 5, old->dmg_sides = 5;
  old->loyalty = 6, old->hunger = 700, old->bond_t = 50, old->xp = 900, old->lvl = 4;
  old->pet_state = PS_HEELING, old->pet_spell_mode = 1, old->leash = 2, old->evo_lvl = 1;
  const int old_id = old->id;
  ASSERT_TRUE(evolve_pet(0));
  Monster* evolved = get_monster_ptr(ann_->pet_id);
  ASSERT_NE(nullptr, evolved);
  // Evolving makes a new monster with a new id, so an id or pointer taken before the call still
  // means the old form.
  EXPECT_NE(old_id, evolved->id);
  EXPECT_EQ(DIRE_WOLF, evolved->code);
  EXPECT_EQ("Fluffy", evolved->name);
  EXPECT_EQ(500, evolved->hp_max);
  EXPECT_EQ(500, evolved->hp);
  EXPECT_EQ(99, evolved->intel);
  EXPECT_EQ(77, evolved->magic_resistance);
  EXPECT_EQ(20, evolved->thaco);
  EXPECT_EQ(15, evolved->base_ac);
  EXPECT_EQ(300, evolved->speed);
  EXPECT_EQ(25, evolved->dmg_dice * evolved->dmg_sides);
  EXPECT_EQ(6, evolved->loyalty);
  EXPECT_EQ(700, evolved->hunger);
  EXPECT_EQ(50, evolved->bond_t);
  EXPECT_EQ(900, evolved->xp);
  EXPECT_EQ(4, evolved->lvl);
  EXPECT_EQ(PS_HEELING, evolved->pet_state);
  EXPECT_EQ(1, evolved->pet_spell_mode);
  EXPECT_EQ(2, evolved->leash);
  EXPECT_EQ(2, evolved->evo_lvl);
  EXPECT_EQ(evolved->id, map_->get_sent_id_at(11, 10));

  tick_at(START_TENTHS);
  EXPECT_EQ(nullptr, get_monster_ptr(old_id)) << "the next tick takes the old form away";
  EXPECT_EQ(bystander_id, map_->get_sent_id_at(1, 1));
  // The new form's present position is used, since the tick may have moved it from 11,10.
  EXPECT_EQ(evolved->id, map_->get_sent_id_at(evolved->x, evolved->y));
}

TEST_F(Pets, AWeakerFormKeepsTheNewStrengths) {
  Monster* old = pet_of_ann(WOLF);
  // Each value is worse than the dire wolf's. For speed the larger number is worse, because it
  // stretches the wait between actions.
  old->hp_max = 1, old->intel = 1, old->magic_resistance = 0, old->thaco = 1, old->base_ac = 0, old->speed = 3000;
  old->dmg_dice = 1, old->dmg_sides = 1;
  ASSERT_TRUE(evolve_pet(0));
  Monster* evolved = get_monster_ptr(ann_->pet_id);
  const MonsterBase* dire = monsters.base(DIRE_WOLF);
  EXPECT_EQ(dire->hp, evolved->hp_max);
  EXPECT_EQ(dire->thaco, evolved->thaco);
  EXPECT_EQ(dire->speed, evolved->speed);
  EXPECT_EQ(dire->dice * dire->sides, evolved->dmg_dice * evolved->dmg_sides);
  EXPECT_FALSE(evolve_pet(0)) << "a dire wolf grows no further";
}

TEST_F(Pets, RemovingAMonsterTellsPlayersOnlyOfOneTheyKnowByName) {
  const struct {
    const char* label;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*make)(Monster&);
    bool tells;
  } cases[] = {
      {"a plain monster", [](Monster&) {}, false},
      {"a named one", [](Monster& m) { m.named = true; }, true},
      {"a boss", [](Monster& m) { m.boss = true; }, true},
      {"an armed one", [](Monster& m) { m.weapon = Item(0x1f3); }, true},
      {"a quest target", [](Monster& m) { m.quest_target = true; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Monster* m = monster(RAT, 15, 15);
    c.make(*m);
    const int id = m->id;
    lines(0);
    remove_mob(id, false);
    EXPECT_EQ(nullptr, get_monster_ptr(id));
    EXPECT_EQ(-1, map_->get_sent_id_at(15, 15));
    EXPECT_EQ(c.tells, has_line(lines(0), "j " + std::to_string(id)));
  }
}

TEST_F(Pets, ABondedPetOnlyDiesUnlessForcedAndSummonsGiveTheirSlotsBack) {
  Monster* pet = pet_of_ann();
  pet->bond_t = 600;
  pet->set_health(HN_POISONED, 10);
  // The bond of 600 just meets the configured time, so the unforced removal clears its statuses
  // and takes it off the map, but the monster stays in the registry and `pet` can still be used.
  remove_mob(pet->id, false);
  ASSERT_EQ(pet, get_monster_ptr(ann_->pet_id));
  EXPECT_EQ(0, pet->get_health(HN_POISONED));
  EXPECT_EQ(-1, map_->get_sent_id_at(11, 10)) << "off the map, waiting to be raised";
  remove_mob(pet->id, true);
  EXPECT_EQ(nullptr, get_monster_ptr(ann_->pet_id));

  // Too few on purpose: giving back at least 1 for the rat and the 5 the clone carries would bring
  // 3 down to -3 or lower, and the count must stop at 0.
  ann_->summon_slots = 3;
  const int slots = monsters.get_summon_slots_by_code(RAT);
  ASSERT_GT(slots, 0);
  Monster* summoned = monster(RAT, 20, 20);
  summoned->owner_id = 0;
  Monster* clone = monster(RAT, 21, 21);
  clone->owner_id = 0;
  clone->clone = true;
  clone->summon_slots = 5;
  const int summoned_id = summoned->id, clone_id = clone->id;
  remove_summons(0);
  EXPECT_EQ(nullptr, get_monster_ptr(summoned_id));
  EXPECT_EQ(nullptr, get_monster_ptr(clone_id));
  EXPECT_EQ(0, ann_->summon_slots) << "never below 0";
}

class Zombies : public Pets {
 protected:
  void SetUp() override {
    Pets::SetUp();
    wl.defs[CORPSE] = std::make_unique<item_def_struct>(CORPSE, "corpse", ITEM_MISC);
    // The setting is read as hexadecimal, like the codes in pet files, so zombies in these tests
    // are rats.
    server_config.set("bcode_zombie", "205");
  }
};

TEST_F(Zombies, ACorpseRisesOwnedOrCursed) {
  EXPECT_FALSE(raise_zombie(0, 20, 20, LEVEL)) << "no corpse";
  ASSERT_EQ(0, map_->add_item(20, 20, 1, Item(CORPSE), false, 0, ""));
  EXPECT_TRUE(raise_zombie(0, 20, 20, LEVEL));
  Monster* zombie = get_monster_ptr(map_->get_sent_id_at(20, 20));
  ASSERT_NE(nullptr, zombie);
  EXPECT_EQ(RAT, zombie->code);
  EXPECT_EQ(0, zombie->owner_id);
  EXPECT_EQ(30, zombie->time_alive);
  EXPECT_EQ(-1, map_->get_item_code(20, 20).intVal()) << "the corpse is used up";
  EXPECT_EQ(monsters.get_summon_slots_by_code(RAT), ann_->summon_slots);
  EXPECT_TRUE(has_line(lines(0), "M It's alive!"));

  Item cursed(CORPSE);
  // Bit 27 of the code marks the curse and leaves the base code a corpse; the assertion after it
  // stops the test if that bit ever changes its meaning.
  cursed.code |= 1u << 27;
  ASSERT_TRUE(is_cursed(cursed));
  ASSERT_EQ(0, map_->add_item(25, 25, 1, cursed, false, 0, ""));
  EXPECT_TRUE(raise_zombie(0, 25, 25, LEVEL));
  Monster* angry = get_monster_ptr(map_->get_sent_id_at(25, 25));
  ASSERT_NE(nullptr, angry);
  // A cursed corpse gives a monster with no owner and no time limit, where the plain one above
  // belongs to Ann and has 30 seconds.
  EXPECT_EQ(-1, angry->owner_id);
  EXPECT_EQ(-1, angry->time_alive);
  EXPECT_TRUE(has_line(lines(0), "M It's alive! It's angry!"));
}

TEST_F(Zombies, WithoutAFreeIdNothingRisesAndTheCallerCanTell) {
  ASSERT_EQ(0, map_->add_item(20, 20, 1, Item(CORPSE), false, 0, ""));
  // Takes ids until none is left, so that making the zombie must fail although a corpse is there.
  while (sentient_ids.allocate(false) >= 0) {
  }
  EXPECT_FALSE(raise_zombie(0, 20, 20, LEVEL));
  EXPECT_TRUE(has_line(lines(0), "M Science experiment failed!"));
  // A failed raising must cost nothing: the corpse may only be used up, and slots charged, once
  // the monster exists.
  EXPECT_EQ(CORPSE, get_base_code(map_->get_item_code(20, 20))) << "the corpse stays";
  EXPECT_EQ(0, ann_->summon_slots);
}

}  // namespace
}  // namespace monstertest
