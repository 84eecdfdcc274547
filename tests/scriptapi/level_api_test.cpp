// Levels as scripts see them: loading and unloading by number, the level object and its
// piles, temporary levels, portals and map edits, on levels written into a test folder.
#include <gtest/gtest.h>

#include <string>

#include "scriptapi/script_api.h"
#include "tests/levels/smap_fixture.h"
#include "tests/script_runner.h"
#include "world/levels/level_edits.h"

namespace {

// Gives scripts one small level, number 5, to work on. SetUp saves its map, features and items
// before a chunk runs, so the level can be found by number.
class LevelScripts : public SMapTest {
 protected:
  void SetUp() override {
    SMapTest::SetUp();
    ASSERT_EQ(1, drel_script_api_open(script.L));
    // The count is a global that outlives a single test, so it has to start from 0 for the
    // comparison after unloading to mean anything.
    loaded_level_count = 0;
    // Each string is a row, starting at y = 0, and each character a column. The '#' therefore sits
    // at x = 1, y = 1, where scripts read 35, its character code; the grid is 6 wide and 4 high.
    auto map = drawn({"......", ".#....", "......", "......"}, 5);
    map->add_feat(3, 2, TRIG_LOCK, 1, 0, 0, Item(0), "");
    // The order of these two calls matters: the later one lands on top, so scripts see Ann's sword
    // first and reach the two loaves through next.
    map->pile_item(4, 3, 2, Item(I_BREAD), false, -1, "");
    map->pile_item(4, 3, 1, Item(I_SWORD), false, -1, "Ann");
    ASSERT_EQ(0, map->save_map());
    ASSERT_EQ(0, map->save_features());
    ASSERT_EQ(0, map->save_items());
  }
  std::string run(const std::string& chunk) { return script.run(chunk); }

  ScriptRunner script;
};

// A failed assert makes run return an error text instead of "ok". Most edits answer 0 when done
// and 1 when refused, as with set_tile at (9, 9) or a second feature on one tile. A search that
// finds nothing hands back the coordinates it was given, here 9, 9.
TEST_F(LevelScripts, LoadingAndTheLevelObject) {
  EXPECT_EQ("ok", run(R"(
    assert(get_map_ptr(-1) == nil and get_map_ptr(6) == nil)
    local map = get_map_ptr(5)
    assert(map ~= nil and map:get_level() == 5 and map:get_max_x() == 6 and map:get_max_y() == 4)
    assert(load_map(5) == 1 and load_map(300) == 1 and load_map(6) == 2)
    assert(map:get_tile(1, 1) == 35 and map:set_tile(2, 2, 35) == 0 and map:set_tile(9, 9, 35) == 1)
    assert(map:not_blocked(1, 1) == 0 and map:not_blocked(0, 0) == 1)
    assert(map.is_random == false and map.never_unload == false and map.instance == false)
    map.lua_edited_this_map = true
    assert(map.lua_edited_this_map)
    -- the pile, top first
    local top = map:get_item_ptr(4, 3)
    assert(top.qty == 1 and top.owner == "Ann" and top.code == Item(0x1f3))
    assert(top.next.qty == 2 and top.next.next == nil)
    assert(map:get_item_code(0, 0):intVal() == -1)
    -- features
    assert(map:get_feat_typ(3, 2) == 10 and map:get_feat_val(3, 2) == 1)
    assert(map:add_feat(1, 3, 1) == 0 and map:add_feat(1, 3, 1) == 1)
    assert(map:add_feat(2, 3, 1, 0, 0, 0, Item(5), "hello") == 0 and map:get_feat_text(2, 3) == "hello")
    local rc, x, y = map:get_xy_for_feature(1, 0, 9, 9)
    assert(rc == 0 and x == 1 and y == 3)
    rc, x, y = map:get_xy_for_feature(33, 0, 9, 9)
    assert(rc == 1 and x == 9 and y == 9)
    rc, x, y = map:get_free_area_xy(0, 0, false, false, 3, 1, 1)
    assert(rc == 0 and map:get_feat_typ(x, y) == -1)
    assert(map:get_fea_type_from_name("res square") == 36 and map:get_fea_type_from_name("T") == -2)
    assert(unload_map(5) == 0 and unload_map(5) == 1)
    return "ok"
  )"));
  // The script asked for level 5 through both get_map_ptr and load_map, yet one successful unload
  // is enough to bring the count back to 0.
  EXPECT_EQ(0, loaded_level_count);
}

TEST_F(LevelScripts, APileCannotBeRelinked) {
  // Assigning the read-only link hides it for the script and leaves the pile alone.
  EXPECT_EQ("ok", run(R"(
    local top = get_map_ptr(5):get_item_ptr(4, 3)
    top.next = top
    return "ok"
  )"));
  // Had the assignment reached the item, the pile would loop and top->next->next would be top
  // itself instead of null.
  const MapItem* top = get_loaded_map(5)->get_item_ptr(4, 3);
  ASSERT_NE(nullptr, top);
  ASSERT_NE(nullptr, top->next);
  EXPECT_EQ(nullptr, top->next->next);
}

// The edit functions find the level by number, while the checks go through the map object fetched
// first, so both must reach the same loaded level. Tile 5000 is refused with 1 and 35 accepted
// with 0. Portal group 2 is created and then deleted by that same number.
TEST_F(LevelScripts, EditsAndTriggers) {
  EXPECT_EQ("ok", run(R"(
    local map = get_map_ptr(5)
    assert(set_and_send_new_tile(0, 0, 5, 5000) == 1 and set_and_send_new_tile(0, 0, 5, 35) == 0)
    assert(map:get_tile(0, 0) == 35)
    map_add_item(0, 1, 5, Item(0x101), 3)
    assert(map:get_item_qty(0, 1) == 3 and map:get_item_ptr(0, 1).nosave)
    map_set_item_code(0, 1, 5, Item(0x1f3))
    assert(map:get_item_code(0, 1) == Item(0x1f3))
    assert(reset_trigger(3, 2, 5, -1) == 0 and map:get_feat_val(3, 2) == 0)
    assert(reset_trigger(3, 2, 5) == 0 and map:get_feat_val(3, 2) == 0)
    assert(reset_trigger(0, 0, 5, 1) == 1 and reset_trigger(3, 2, 77, 1) == 1)
    create_portal(2, 5, 0, 5, 1, 1, 5)
    assert(map:get_feat_typ(5, 0) == 14 and map:get_feat_text(5, 0) == "1")
    delete_all_portals(2)
    assert(map:get_feat_typ(5, 0) == -1)
    assert(merge_maps(5, 5, 0, 0) == true)
    toggle_large(nil)
    return "ok"
  )"));
}

// The new level gets number 300 and leaves a feature of type 13 at its entrance, (5, 3) on level
// 5. A second request for that spot gives -2, and unloading takes the feature away again. Leaving
// out the last argument raises an error, hence the pcall.
TEST_F(LevelScripts, TemporaryLevels) {
  EXPECT_EQ("ok", run(R"(
    local n = load_temp_map(1, 5, 5, 3, 0, -1, true, "", "", 0, "Hole", "")
    assert(n == 300)
    local level = get_map_ptr(n)
    assert(level:get_max_x() == 10 and level:get_name() == "Hole" and level.unload_t == 130)
    assert(get_map_ptr(5):get_feat_typ(5, 3) == 13)
    assert(load_temp_map(1, 5, 5, 3, 0, -1, true, "", "", 0, "Hole", "") == -2)
    assert(not pcall(load_temp_map, 1, 5, 5, 3, 0, -1, true, "", "", 0, "Hole"))
    assert(unload_temp_map(n) == 0 and unload_temp_map(n) == 1)
    assert(get_map_ptr(5):get_feat_typ(5, 3) == -1)
    return "ok"
  )"));
}

}  // namespace
