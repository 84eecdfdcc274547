// Opening, inspecting and looting chests, and searching squares ("S"), on the Proving
// Yard's authored chests, doors and traps.
#include <string>
#include <vector>

#include "actions/chests.h"
#include "common/items/item_queries.h"
#include "platform/random.h"
#include "rules/chest_opening.h"
#include "tests/actions/chests_fixture.h"
#include "tests/common/temp_dir.h"
#include "tests/saved_global.h"
#include "tests/server/script_host_fixture.h"
#include "world/levels/map_feature.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(ChestsTest, OpeningAChest) {
  struct Case {
    const char* what;
    int x, y;
    bool no_pvp;
    Lines told;
    bool opened;
  };
  const Case cases[] = {
      {"locked", LOCKED_X, CHEST_Y, false, {"M The chest is locked!"}, false},
      // The bundled trap keeps the strongbox shut every time.
      {"trapped", STRONGBOX_X, CHEST_Y, false, {"M The chest was trapped!"}, false},
      {"trapped on a peaceful level", STRONGBOX_X, CHEST_Y, true, {"M You found something!"}, true},
      {"no chest", GRAVEL_X, GRAVEL_Y, false, {"M You cannot open that!"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level(YARD);
    yard().no_pvp = c.no_pvp;
    stand(c.x, c.y + 1);
    const Lines before = yard_pile(c.x, c.y);
    chest_request(c.x, c.y, 1);
    EXPECT_EQ(c.told, messages());
    if (c.opened) {
      EXPECT_NE(before, yard_pile(c.x, c.y));
    } else if (c.x == STRONGBOX_X) {
      EXPECT_EQ(chest::MAY_BE_TRAPPED | chest::TRAPPED | chest::TRAP_KNOWN, top_modifier(c.x, c.y)) << "trap now known";
      EXPECT_EQ(before.size(), yard_pile(c.x, c.y).size());
    } else {
      EXPECT_EQ(before, yard_pile(c.x, c.y));
    }
  }
}

// The trap's script answers the chance in a hundred that the chest stays shut: 0 lets him
// in whatever the draw, 100 keeps it shut whatever the draw (the trap then known).
TEST_F(ChestsTest, TheTrapsAnswerIsTheChanceTheChestStaysShut) {
  SavedRandomStream random;
  ASSERT_EQ("nil", run_lua_chunk("function do_chest_trap(id, x, y, quality) return keep_shut end"));
  for (const int keep_shut : {0, 100}) {
    for (uint32_t seed : {3u, 40u, 500u}) {
      SCOPED_TRACE("keep shut " + std::to_string(keep_shut) + ", seed " + std::to_string(seed));
      load_level(YARD);
      stand(STRONGBOX_X, CHEST_Y + 1);
      ASSERT_EQ("nil", run_lua_chunk("keep_shut = " + std::to_string(keep_shut)));
      const std::vector<std::string> before = yard_pile(STRONGBOX_X, CHEST_Y);
      platform::seed_random(seed * 7919u + static_cast<uint32_t>(keep_shut));
      chest_request(STRONGBOX_X, CHEST_Y, 1);
      const std::vector<std::string> told = messages();
      ASSERT_FALSE(told.empty());
      EXPECT_EQ("M The chest was trapped!", told[0]);
      if (keep_shut == 100) {
        EXPECT_EQ(chest::MAY_BE_TRAPPED | chest::TRAPPED | chest::TRAP_KNOWN, top_modifier(STRONGBOX_X, CHEST_Y));
        EXPECT_EQ(1u, told.size());
      } else {
        EXPECT_NE(before, yard_pile(STRONGBOX_X, CHEST_Y)) << "looted";
      }
    }
  }
}

// The boundary of the chance: the draw the roll will take is found first by a trap that
// takes it itself (the trap runs just before the roll); then, from the same seed, a chance
// equal to that draw lets him in and one more keeps the chest shut.
TEST_F(ChestsTest, TheChestStaysShutExactlyWhenTheDrawIsBelowTheChance) {
  SavedRandomStream random;
  ASSERT_EQ("nil", run_lua_chunk("function do_chest_trap(id, x, y, quality) "
                                 "if keep_shut < 0 then drawn = int_rand(100) return 0 end return keep_shut end"));
  for (const uint32_t seed : {11u, 222u, 3333u, 44444u}) {
    auto open_with = [&](int keep_shut) {
      load_level(YARD);
      stand(STRONGBOX_X, CHEST_Y + 1);
      EXPECT_EQ("nil", run_lua_chunk("keep_shut = " + std::to_string(keep_shut)));
      platform::seed_random(seed);
      // Nothing is read back: the same seed gives the lines the same packet keys, which the
      // client would drop as replays.
      chest_request(STRONGBOX_X, CHEST_Y, 1);
      return top_modifier(STRONGBOX_X, CHEST_Y) == (chest::MAY_BE_TRAPPED | chest::TRAPPED | chest::TRAP_KNOWN);
    };
    open_with(-1);
    const int drawn = std::stoi(run_lua_chunk("return drawn"));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", draw " + std::to_string(drawn));
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 100);
    EXPECT_FALSE(open_with(drawn)) << "a chance equal to the draw lets him in";
    EXPECT_TRUE(open_with(drawn + 1)) << "one more keeps the chest shut";
  }
}

// Only his own square and its neighbours: anything further, off the level or unreadable
// is ignored without a word.
TEST_F(ChestsTest, FarAndBadRequestsChangeNothing) {
  stand(LOCKED_X, CHEST_Y + 1);
  const Lines before = yard_pile(STRONGBOX_X, CHEST_Y);
  for (const char* line : {"S 22 17 1", "S 22 17 0", "S -1 17 1", "S 20 -3 0", "S 9999 17 1", "S 21 17", "S x y z",
                           "S 2147483647 -2147483648 1", ""}) {
    SCOPED_TRACE(line);
    open_chest(line, 0);
    EXPECT_EQ(Lines{}, messages());
  }
  EXPECT_EQ(before, yard_pile(STRONGBOX_X, CHEST_Y));
  EXPECT_EQ(chest::MAY_BE_TRAPPED | chest::TRAPPED, top_modifier(STRONGBOX_X, CHEST_Y));
}

// The stores' chest (modifier 0) is put back under what it held: three items go to the
// free squares around, one stays on the chest, and it can be looted again later.
TEST_F(ChestsTest, APermanentChestSpillsAllButOneAndStays) {
  stand(STORES_X - 1, CHEST_Y + 1);
  chest_request(STORES_X, CHEST_Y, 1);
  EXPECT_EQ(Lines{"M You found something!"}, messages());
  const Lines left = yard_pile(STORES_X, CHEST_Y);
  ASSERT_EQ(2u, left.size());
  EXPECT_EQ(chest_code(0, 0).str() + " x1", left.back());
  int spilled = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const MapItem* r = yard().get_item_ptr(STORES_X + dx, CHEST_Y + dy);
      if (!r) continue;
      ++spilled;
      EXPECT_TRUE(r->nosave);
      EXPECT_EQ(nullptr, r->next);
    }
  EXPECT_EQ(3, spilled);
  EXPECT_EQ(nullptr, yard().get_item_ptr(STORES_X - 1, CHEST_Y + 1)) << "nothing falls where Anna stands";
  // The chest now lies under the last item: there is nothing to open on top.
  chest_request(STORES_X, CHEST_Y, 1);
  EXPECT_EQ(Lines{"M You cannot open that!"}, messages());
}

TEST_F(ChestsTest, AnEmptyChestIsGoneUnlessPermanent) {
  stand(10, CHEST_Y + 1);
  yard().add_item(10, CHEST_Y, 1, chest_code(3, chest::MAY_BE_TRAPPED), false, 0, "");
  yard().add_item(11, CHEST_Y, 1, chest_code(0, 0), false, 0, "");
  chest_request(10, CHEST_Y, 1);
  chest_request(11, CHEST_Y, 1);
  EXPECT_EQ((Lines{"M You find nothing of note.", "M You find nothing of note."}), messages());
  EXPECT_EQ(Lines{}, yard_pile(10, CHEST_Y));
  EXPECT_EQ(Lines{chest_code(0, 0).str() + " x1"}, yard_pile(11, CHEST_Y));
}

// Inspection: a chest of difficulty 15 (100 per cent) needs traps 75, or the perk.
TEST_F(ChestsTest, InspectingFindsTrapsBySkillOrPerk) {
  struct Case {
    const char* what;
    float skill;
    bool perk;
    Lines told;
    bool marked;
  };
  const Case cases[] = {
      {"skill 75", 75, false, {"M You found a trap!"}, true},
      {"skill 74", 74, false, {"M It is unclear as to whether this chest is trapped or not ..."}, false},
      {"the perk", 0, true, {"M You found a trap!"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_level(YARD);
    stand(STRONGBOX_X, CHEST_Y + 1);
    set_skill("skill_SK_TRAPS", c.skill);
    anna().perks[PERK_DETECT_CHEST_TRAPS] = c.perk;
    chest_request(STRONGBOX_X, CHEST_Y, 0);
    EXPECT_EQ(c.told, messages());
    EXPECT_EQ(c.marked, (top_modifier(STRONGBOX_X, CHEST_Y) & chest::TRAP_KNOWN) != 0);
  }
}

// A found trap goes straight to his kit: at 75 against 100 the kit fails and may break.
TEST_F(ChestsTest, AFoundTrapIsWorkedOnWithTheKit) {
  stand(STRONGBOX_X, CHEST_Y + 1);
  set_skill("skill_SK_TRAPS", 75);
  hold(Item(TRAP_KIT));
  fix_draws(then(then(sent_lines(1), {{11, ANY}}), then(sent_lines(2), {{100, 3}})));
  chest_request(STRONGBOX_X, CHEST_Y, 0);
  EXPECT_EQ((Lines{"M You found a trap!", "M Disarm failed - too difficult!", "M Trap disarm failed.",
                   "M You broke the trap kit!"}),
            messages());
  EXPECT_EQ(0, held(Item(TRAP_KIT)));
  // Known now: no new test, the kit again (he has none left, so nothing more).
  chest_request(STRONGBOX_X, CHEST_Y, 0);
  EXPECT_EQ(Lines{"M This chest is already marked as trapped!"}, messages());
}

TEST_F(ChestsTest, AnUntrappedChestOpensOnceInspected) {
  stand(10, CHEST_Y + 1);
  set_skill("skill_SK_TRAPS", 50);
  anna().hunger = 0;  // this case's skill may move
  yard().add_item(10, CHEST_Y, 1, Item(GOLD), false, 0, "");
  yard().add_item(10, CHEST_Y, 1, chest_code(3, chest::MAY_BE_TRAPPED), false, 0, "");
  yard().add_item(11, CHEST_Y, 1, chest_code(3, chest::LOCKED), false, 0, "");
  chest_request(10, CHEST_Y, 0);
  EXPECT_EQ((Lines{"M You did not find a trap.", "M You found something!"}), messages());
  EXPECT_GT(anna().skills[common_config.get_int("skill_SK_TRAPS")], 50.0f) << "the skill was used";
  // A chest that cannot be trapped says so and stays shut while locked.
  chest_request(11, CHEST_Y, 0);
  EXPECT_EQ(Lines{"M It seems unlikely that this chest would be trapped."}, messages());
  EXPECT_EQ(chest::LOCKED, get_modifier(yard().get_item_code(11, CHEST_Y)));
}

// The same square twice within five minutes: the second search does not ask the script.
TEST_F(ChestsTest, ASquareFoundOnceGivesNothingForFiveMinutes) {
  stand(GRAVEL_X, GRAVEL_Y + 1);
  game_time = 100;
  ASSERT_EQ("nil", lua("search_calls = 0"));
  chest_request(GRAVEL_X, GRAVEL_Y, 0);
  EXPECT_EQ(Lines{}, messages()) << "the script tells what it found";
  EXPECT_EQ(Lines{Item(GOLD).str() + " x1"}, yard_pile(GRAVEL_X, GRAVEL_Y));
  game_time = 104;
  chest_request(GRAVEL_X, GRAVEL_Y, 0);
  EXPECT_EQ(Lines{"M You find nothing of note."}, messages());
  EXPECT_EQ("1", lua("return search_calls"));
  game_time = 105;
  chest_request(GRAVEL_X, GRAVEL_Y, 0);
  EXPECT_EQ("2", lua("return search_calls"));
  // Elsewhere the script finds nothing.
  chest_request(GRAVEL_X + 1, GRAVEL_Y, 0);
  EXPECT_EQ(Lines{"M You find nothing of note."}, messages());
}

TEST_F(ChestsTest, AutoPickUpTakesWhatTheSearchFound) {
  stand(GRAVEL_X, GRAVEL_Y + 1);
  anna().auto_pickup = true;
  chest_request(GRAVEL_X, GRAVEL_Y, 0);
  EXPECT_EQ(1, held(Item(GOLD)));
  EXPECT_EQ(Lines{}, yard_pile(GRAVEL_X, GRAVEL_Y));
}

TEST_F(ChestsTest, ASecretDoorIsFoundOnceAndSavedOpen) {
  stand(SECRET_X, SECRET_Y - 1);
  chest_request(SECRET_X, SECRET_Y, 0);
  EXPECT_EQ(Lines{"M You found a secret door!"}, messages());
  EXPECT_EQ(0, yard().get_feat_val(SECRET_X, SECRET_Y));
  ASSERT_EQ(0, yard().save_features());
  const std::string saved = slurp(yard().get_features_filename());
  EXPECT_NE(std::string::npos, saved.find("T 34 16 12 0 ")) << saved;
  chest_request(SECRET_X, SECRET_Y, 0);
  EXPECT_EQ(Lines{"M You find nothing of note."}, messages()) << "an open door is not found again";
}

// A floor trap is found when the traps skill beats a draw of 0..49.
TEST_F(ChestsTest, AFloorTrapIsFoundBySkill) {
  stand(DART_X - 1, DART_Y);
  set_skill("skill_SK_TRAPS", 30);
  for (const auto& [draw, told] : {std::pair<int, const char*>{29, "M You found a trap!"},
                                   std::pair<int, const char*>{30, "M You find nothing of note."}}) {
    SCOPED_TRACE(draw);
    fix_draws({{50, draw}});
    chest_request(DART_X, DART_Y, 0);
    EXPECT_EQ(Lines{told}, messages());
  }
}

// A corpse or barrel is looted by a search, without lock or trap.
TEST_F(ChestsTest, ASearchLootsABarrel) {
  stand(10, CHEST_Y + 1);
  yard().add_item(10, CHEST_Y, 1, Item(GOLD), false, 0, "");
  yard().add_item(10, CHEST_Y, 1, Item(BASE_BARREL), false, 0, "");
  chest_request(10, CHEST_Y, 0);
  EXPECT_EQ(Lines{"M You found something!"}, messages());
  EXPECT_EQ((Lines{Item(GOLD).str() + " x1", Item(BASE_BARREL).str() + " x1"}), yard_pile(10, CHEST_Y));
}

}  // namespace
