// Lockpicks, trap kits and keys on the Proving Yard's chests, doors and dart trap;
// treasure maps and the shovel on the Riverlands; a crafting tool. Draws are fixed.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "rules/chest_opening.h"
#include "social/crafting.h"
#include "tests/actions/chests_fixture.h"
#include "world/creatures/monster.h"
#include "world/levels/map_feature.h"

namespace {

using Lines = std::vector<std::string>;
using Draws = std::vector<std::pair<int, int>>;

constexpr int NO_DRAW = -2;

struct ToolCase {
  const char* what;
  Item tool;
  int x, y;
  float skill;
  Draws draws;  // before any line goes out, then (after `lines_before_break` lines) the break test
  int lines_before_break;
  int break_draw;  // NO_DRAW: no break test
  Lines told;
  bool tool_kept;
};

class LocksTest : public ChestsTest {
 protected:
  void run(const ToolCase& c, const char* skill_key) {
    SCOPED_TRACE(c.what);
    load_level(YARD);
    stand(c.x, c.y + 1);
    player_inventories[0].clear();
    hold(c.tool);
    set_skill(skill_key, c.skill);
    Draws draws = c.draws;
    if (c.break_draw != NO_DRAW) draws = then(then(draws, sent_lines(c.lines_before_break)), {{100, c.break_draw}});
    if (!draws.empty()) fix_draws(draws);
    EXPECT_EQ(0, use_at(c.tool, c.x, c.y));
    EXPECT_EQ(c.told, messages());
    EXPECT_EQ(c.tool_kept ? 1 : 0, held(c.tool));
  }
};

const Item PICK(0x11c), BLACKROCK_PICK = make_code(0x11c, MAT_BLACKROCK, 0, 0);
Item cursed(Item item) {
  set_as_cursed(item);
  return item;
}

TEST_F(LocksTest, Lockpicks) {
  const int X = LOCKED_X, Y = CHEST_Y;
  const ToolCase cases[] = {
      {"skill 90 and the best roll", PICK, X, Y, 90, {{11, 10}}, 0, NO_DRAW, {"M Unlocked!"}, true},
      {"skill 90, one short", PICK, X, Y, 90, {{11, 9}}, 2, 50, {"M Nearly had it!", "M Lockpick failed."}, true},
      {"skill 85", PICK, X, Y, 85, {{11, 10}}, 1, 50, {"M Lockpick failed - too difficult!"}, true},
      {"a failure breaks one time in five", PICK, X, Y, 85, {{11, 10}}, 1, 19,
       {"M Lockpick failed - too difficult!", "M You broke the lockpick!"}, false},
      // The draw that would break any other pick.
      {"blackrock never breaks", BLACKROCK_PICK, X, Y, 0, {{11, ANY}}, 1, 0, {"M Lockpick failed - too difficult!"},
       true},
      {"a cursed pick always breaks", cursed(PICK), X, Y, 100, {}, 0, NO_DRAW,
       {"M Lockpick failed.", "M You broke the lockpick!"}, false},
      {"a lock no pick opens", PICK, NOPICK_DOOR_X, DOOR_Y, 100, {}, 1, 19,
       {"M This lock can't be picked.", "M You broke the lockpick!"}, false},
      {"a door picked", PICK, PICK_DOOR_X, DOOR_Y, 50, {{100, 50}}, 0, NO_DRAW, {"M Unlocked!"}, true},
      {"a door not picked", PICK, PICK_DOOR_X, DOOR_Y, 50, {{100, 51}}, 1, 50, {"M Lockpick failed."}, true},
      {"no lock", PICK, GRAVEL_X, GRAVEL_Y, 50, {}, 0, NO_DRAW, {"M There's no lock here."}, true},
  };
  for (const ToolCase& c : cases) run(c, "skill_SK_LOCKPICKING");
}

TEST_F(LocksTest, PickingChangesOnlyTheLock) {
  stand(LOCKED_X, CHEST_Y + 1);
  hold(PICK);
  set_skill("skill_SK_LOCKPICKING", 100);
  EXPECT_EQ(0, use_at(PICK, LOCKED_X, CHEST_Y));
  EXPECT_EQ(chest_code(15, 0), yard().get_item_code(LOCKED_X, CHEST_Y)) << "base, material and kind kept";
  // An open door: no roll and no break test, whatever the stream holds.
  stand(PICK_DOOR_X, DOOR_Y + 1);
  yard().set_feat_val(PICK_DOOR_X, DOOR_Y, 0);
  set_skill("skill_SK_LOCKPICKING", 0);
  messages();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(0, use_at(PICK, PICK_DOOR_X, DOOR_Y));
  EXPECT_EQ(Lines(10, "M It's already unlocked."), messages());
  EXPECT_EQ(1, held(PICK));
}

TEST_F(LocksTest, TrapKits) {
  const Item KIT(TRAP_KIT);
  const ToolCase cases[] = {
      {"an unfound trap", KIT, STRONGBOX_X, CHEST_Y, 100, {}, 0, NO_DRAW,
       {"M The chest must be searched before it can be disarmed!"}, true},
      {"the dart trap disarmed", KIT, DART_X, DART_Y, 60, {{100, 60}}, 0, NO_DRAW, {"M Trap disarmed!"}, true},
      {"the dart trap not", KIT, DART_X, DART_Y, 60, {{100, 61}}, 1, 0,
       {"M Trap disarm failed.", "M You broke the trap kit!"}, false},
      {"no trap", KIT, GRAVEL_X, GRAVEL_Y, 60, {}, 0, NO_DRAW, {"M There is no trap here."}, true},
      {"a cursed kit", cursed(KIT), DART_X, DART_Y, 100, {}, 0, NO_DRAW,
       {"M Trap disarm failed.", "M You broke the trap kit!"}, false},
  };
  for (const ToolCase& c : cases) run(c, "skill_SK_TRAPS");
  // A found, trapped chest: disarmed on skill + 0..10 against its difficulty.
  load_level(YARD);
  stand(STRONGBOX_X, CHEST_Y + 1);
  yard().set_item_code(STRONGBOX_X, CHEST_Y, chest_code(15, 5 | chest::TRAP_KNOWN));
  set_skill("skill_SK_TRAPS", 90);
  hold(KIT);
  fix_draws({{11, 10}});
  EXPECT_EQ(0, use_at(KIT, STRONGBOX_X, CHEST_Y));
  EXPECT_EQ(Lines{"M Trap disarmed!"}, messages());
  EXPECT_EQ(chest_code(15, chest::MAY_BE_TRAPPED | chest::TRAP_KNOWN), yard().get_item_code(STRONGBOX_X, CHEST_Y));
  EXPECT_EQ(0, use_at(KIT, STRONGBOX_X, CHEST_Y));
  EXPECT_EQ(Lines{"M This chest is not trapped!"}, messages());
}

TEST_F(LocksTest, KeysLockAndUnlockTheirDoors) {
  anna().account_name = "yardkeeper";
  // The keeper's door, open: his house key locks it, then opens it.
  stand(LODGE_X, DOOR_Y + 1);
  yard().set_feat_val(LODGE_X, DOOR_Y, 0);
  hold(Item(HOUSE_KEY));
  EXPECT_EQ(0, use_at(Item(HOUSE_KEY), LODGE_X, DOOR_Y));
  EXPECT_EQ(Lines{"M Locked!"}, messages());
  EXPECT_EQ(1, yard().get_feat_val(LODGE_X, DOOR_Y));
  EXPECT_EQ(0, use_at(Item(HOUSE_KEY), LODGE_X, DOOR_Y));
  EXPECT_EQ(Lines{"M Unlocked!"}, messages());
  EXPECT_EQ(0, yard().get_feat_val(LODGE_X, DOOR_Y));

  // The brass key fits both doors that name it; a sword fits none.
  stand(PICK_DOOR_X + 1, DOOR_Y + 1);
  hold(Item(BRASS_KEY));
  hold(Item(world_items::SHORT_SWORD));
  EXPECT_EQ(0, use_at(Item(world_items::SHORT_SWORD), PICK_DOOR_X, DOOR_Y));
  EXPECT_EQ(0, use_at(Item(BRASS_KEY), PICK_DOOR_X, DOOR_Y));
  EXPECT_EQ(0, use_at(Item(BRASS_KEY), NOPICK_DOOR_X, DOOR_Y));
  EXPECT_EQ((Lines{"M Incorrect key.", "M Unlocked!", "M Unlocked!"}), messages());
  EXPECT_EQ(1, held(Item(BRASS_KEY))) << "keys never wear out";

  // Another account's house key does not open the keeper's door; on a clan's level the
  // door's own key is no longer enough either.
  anna().account_name = "visitor";
  yard().set_feat_val(LODGE_X, DOOR_Y, 1);
  yard().clan_hall = "Wardens";
  stand(LODGE_X, DOOR_Y + 1);
  EXPECT_EQ(0, use_at(Item(HOUSE_KEY), LODGE_X, DOOR_Y));
  stand(PICK_DOOR_X, DOOR_Y + 1);
  EXPECT_EQ(0, use_at(Item(BRASS_KEY), PICK_DOOR_X, DOOR_Y));
  EXPECT_EQ((Lines{"M Incorrect key.", "M Incorrect key."}), messages());
}

// ---- treasure maps and digging on the Riverlands ----

class DiggingTest : public ChestsTest {
 protected:
  // The markers on the continent.
  std::vector<std::pair<int, int>> markers() {
    std::vector<std::pair<int, int>> out;
    SMap& land = riverlands();
    for (int x = 0; x < land.width; ++x)
      for (int y = 0; y < land.height; ++y)
        if (get_base_code(land.get_item_code(x, y)) == MARKER && land.get_item_code(x, y).intVal() != -1)
          out.emplace_back(x, y);
    return out;
  }
  // A dry square with a dry one east of it, and a dry square beside water.
  bool find_squares(int& dry_x, int& dry_y, int& wet_x, int& wet_y) {
    SMap& land = riverlands();
    bool dry = false, wet = false;
    for (int x = 2; x + 2 < land.width; ++x)
      for (int y = 2; y + 2 < land.height; ++y) {
        const bool here_free = !land.is_wet(x, y) && land.notblocked(x, y, Mover::walker) && !land.get_item_ptr(x, y);
        if (!here_free) continue;
        if (!dry && !land.is_wet(x + 1, y) && land.notblocked(x + 1, y, Mover::walker) &&
            !land.features.at(x + 1, y) && !land.get_item_ptr(x + 1, y) && !land.is_wet(x + 2, y)) {
          dry = true;
          dry_x = x;
          dry_y = y;
        }
        if (!wet && land.is_wet(x + 1, y)) {
          wet = true;
          wet_x = x;
          wet_y = y;
        }
      }
    return dry && wet;
  }
};

TEST_F(DiggingTest, AMapOfGradeTenNeedsCartographySixtySevenAndIsUsedUp) {
  const Item map = make_code(TREASURE_MAP, 0, 0, 10);
  hold(map, 2);
  set_skill("skill_SK_CARTOGRAPHY", 66.6f);
  EXPECT_EQ(1, use_at(map, anna().x, anna().y));
  EXPECT_EQ(Lines{"M This map is too difficult for you to decode!"}, messages());
  EXPECT_EQ(2, held(map));
  set_skill("skill_SK_CARTOGRAPHY", 66.7f);
  EXPECT_EQ(0, use_at(map, anna().x, anna().y));
  EXPECT_EQ(1, held(map));
  ASSERT_EQ(1u, markers().size());
}

// The hint lies from two below to one above the marker, both numbers in the message.
TEST_F(DiggingTest, TheHintLiesNearTheMarker) {
  set_skill("skill_SK_CARTOGRAPHY", 100);
  const Item map = make_code(TREASURE_MAP, 0, 0, 5);
  hold(map, 6);
  const int width = riverlands().width;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    for (const auto& [mx, my] : markers()) riverlands().destroy_pile(mx, my);
    ASSERT_EQ(0, use_at(map, anna().x, anna().y));
    const Lines told = messages();
    ASSERT_EQ(1u, told.size());
    int hx = 0, hy = 0;
    ASSERT_EQ(2, std::sscanf(told[0].c_str(),
                             "M You decode the map and determine that the buried treasure may be found at "
                             "approximately %d' %d\" on the continent!",
                             &hx, &hy))
        << told[0];
    const std::vector<std::pair<int, int>> found = markers();
    ASSERT_EQ(1u, found.size());
    const auto [mx, my] = found[0];
    EXPECT_EQ(5, get_modifier(riverlands().get_item_code(mx, my)));
    const int dx = ((hx - mx) % width + width + 2) % width - 2;
    EXPECT_TRUE(dx >= -2 && dx <= 1) << hx << " for " << mx;
    EXPECT_TRUE((hy - my >= -2 && hy - my <= 1) || hy == 0 || hy == riverlands().height - 1) << hy << " for " << my;
  }
}

TEST_F(DiggingTest, ACursedMapBuriesNothingAndWithoutAContinentNothingHappens) {
  set_skill("skill_SK_CARTOGRAPHY", 100);
  const Item map = cursed(make_code(TREASURE_MAP, 0, 0, 5));
  hold(map, 2);
  EXPECT_EQ(0, use_at(map, anna().x, anna().y));
  EXPECT_EQ(1u, messages().size());
  EXPECT_EQ(1, held(map));
  EXPECT_TRUE(markers().empty());
  server_config.set("continent_level", -1);
  EXPECT_EQ(1, use_at(map, anna().x, anna().y));
  EXPECT_EQ(Lines{}, messages());
  EXPECT_EQ(1, held(map));
  // A continent that cannot be loaded counts as none.
  server_config.set("continent_level", 299);
  EXPECT_EQ(1, use_at(map, anna().x, anna().y));
  EXPECT_EQ(1, held(map));
}

TEST_F(DiggingTest, TheShovel) {
  int x = 0, y = 0, wx = 0, wy = 0;
  ASSERT_TRUE(find_squares(x, y, wx, wy));
  const Item shovel(SHOVEL);
  hold(shovel);
  set_skill("skill_SK_CARTOGRAPHY", 50);

  go_to(RIVERLANDS, wx, wy);
  EXPECT_EQ(1, use_at(shovel, wx + 1, wy));
  EXPECT_EQ(Lines{"M Not here!"}, messages());

  // A marker east of the dug square.
  go_to(RIVERLANDS, x - 1, y);
  riverlands().add_item(x + 1, y, 1, make_code(MARKER, 0, 0, 2), true, 0, "");
  fix_draws({{50, 1}});
  EXPECT_EQ(0, use_at(shovel, x, y));
  EXPECT_EQ(Lines{"M You dig for a while and sense that the treasure is close!"}, messages());
  // One time in fifty the dig goes to the script (which digs nothing up here).
  fix_draws({{50, 0}});
  EXPECT_EQ(0, use_at(shovel, x, y));
  EXPECT_EQ(Lines{}, messages());

  // On the marker: no cavern (33 or more), a chest of grade 2 and never an ambush.
  go_to(RIVERLANDS, x, y);
  fix_draws({{100, 50}});
  EXPECT_EQ(0, use_at(shovel, x + 1, y));
  EXPECT_EQ(Lines{"M You unearth a chest!"}, messages());
  EXPECT_EQ(BASE_CHEST, get_base_code(riverlands().get_item_code(x + 1, y)));
  EXPECT_EQ(1, held(shovel)) << "the shovel is not used up";
}

TEST_F(DiggingTest, AGradeSevenChestBringsAnAmbush) {
  int x = 0, y = 0, wx = 0, wy = 0;
  ASSERT_TRUE(find_squares(x, y, wx, wy));
  const Item shovel(SHOVEL);
  hold(shovel);
  go_to(RIVERLANDS, x, y);
  riverlands().add_item(x + 1, y, 1, make_code(MARKER, 0, 0, 7), true, 0, "");
  // No cavern; the chest's own grade draw; then 0 + 2 < 7 brings them.
  fix_draws(then(then({{100, 50}, {4, ANY}}, sent_lines(1)), {{10, 0}}));
  EXPECT_EQ(0, use_at(shovel, x + 1, y));
  const Lines told = messages();
  ASSERT_EQ(2u, told.size());
  EXPECT_EQ("M You unearth a chest!", told[0]);
  EXPECT_EQ(0u, told[1].rfind("M A family of cranky ", 0)) << told[1];
  const int code = static_cast<int>(server_config.get_hex("bcode_ambush_digging"));
  int ambushers = 0;
  for (int cx = x - 8; cx <= x + 9; ++cx)
    for (int cy = y - 8; cy <= y + 8; ++cy)
      if (Monster* m = riverlands().get_mon_ptr(cx, cy); m && m->code == code) {
        ++ambushers;
        spawned_.push_back(m->id);
      }
  EXPECT_GE(ambushers, 2);
}

TEST_F(DiggingTest, ACavernHoldsTheChestAtItsEnd) {
  int x = 0, y = 0, wx = 0, wy = 0;
  ASSERT_TRUE(find_squares(x, y, wx, wy));
  const Item shovel(SHOVEL);
  hold(shovel);
  go_to(RIVERLANDS, x, y);
  riverlands().add_item(x + 1, y, 1, make_code(MARKER, 0, 0, 3), true, 0, "");
  fix_draws({{100, 0}});
  EXPECT_EQ(0, use_at(shovel, x + 1, y));
  EXPECT_EQ(Lines{"M You discover an underground cavern!"}, messages());
  const int cave = riverlands().get_feat_val(x + 1, y);
  const SMap* made = get_loaded_map(cave);
  ASSERT_NE(nullptr, made) << cave;
  EXPECT_EQ(BASE_CHEST, get_base_code(made->get_item_code(made->endx, made->endy)));
  levels[static_cast<size_t>(cave)].reset();
  --loaded_level_count;
}

TEST_F(DiggingTest, ACraftingToolNeverTakesATurn) {
  const Item hammer(SMITHING_HAMMER);
  hold(hammer);
  // The world's recipes use the hammer on a cobbled road only; there is none here. They are
  // forgotten afterwards: the other tests of the program play in a world without recipes.
  struct ForgetRecipes {
    ~ForgetRecipes() { crafting.clear(); }
  } forget;
  crafting.load();
  EXPECT_EQ(1, use_at(hammer, anna().x, anna().y - 1));
  const Lines said = messages();
  ASSERT_EQ(1u, said.size());
  EXPECT_EQ(0u, said[0].rfind("M You need to use the smithing hammer on ", 0)) << said[0];
  EXPECT_EQ(1, held(hammer));
}

}  // namespace
