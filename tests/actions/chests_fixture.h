#pragma once
// Chests, searching, locks and digging inside the test process: Anna, a rogue, stands on
// the bundled world's Proving Yard (level 4) beside its chests, doors and traps, the
// Riverlands (level 0, the continent) loaded beside it, the bundled scripts running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/chests.h"
#include "common/config.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "rules/chest_opening.h"
#include "tests/actions/item_use_fixture.h"
#include "tests/saved_global.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

class ChestsTest : public ItemUseTest {
 protected:
  static constexpr int YARD = 4, RIVERLANDS = 0;
  static constexpr int ROGUE = 2;
  // The yard's chests along the south wall: the open stores (four items), the locked
  // chest and the trapped strongbox (both of the greatest difficulty, gold inside).
  static constexpr int CHEST_Y = 17, STORES_X = 18, LOCKED_X = 20, STRONGBOX_X = 22;
  // Its doors: one a lockpick opens, one it cannot (the brass key fits both), the yard
  // keeper's, whose text is his account.
  static constexpr int DOOR_Y = 12, PICK_DOOR_X = 22, NOPICK_DOOR_X = 24, LODGE_X = 26;
  static constexpr int SECRET_X = 16, SECRET_Y = 12, DART_X = 4, DART_Y = 16, GRAVEL_X = 14, GRAVEL_Y = 17;
  static constexpr int LOCKPICK = 0x11c, TRAP_KIT = 0x141, BRASS_KEY = 0x15e, HOUSE_KEY = 0x10f, TREASURE_MAP = 0x174,
                       SHOVEL = 0x175, MARKER = 0x173, GOLD = 0x100, SMITHING_HAMMER = 0xfa;

  void SetUp() override {
    ItemUseTest::SetUp();
    if (HasFatalFailure()) return;
    load_level(YARD);
    load_level(RIVERLANDS);
    Player& p = anna();
    town().remove_sent_data(&p);
    p.map_level = YARD;
    stand(STORES_X, CHEST_Y + 1);
    p.cls = ROGUE;
    // His skills stay as a case sets them, so that the draws a case fixes are the tools'.
    p.hunger = -1;
    lines(0);
  }

  SMap& yard() { return *get_loaded_map(YARD); }
  SMap& riverlands() { return *get_loaded_map(RIVERLANDS); }

  // Puts Anna on (x, y) of her level.
  void stand(int x, int y) {
    Player& p = anna();
    SMap* map = get_loaded_map(p.map_level);
    map->remove_sent_data(&p);
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(y);
    map->set_sent_data(x, y, p.id, p.code, &p);
  }
  void go_to(int level, int x, int y) {
    Player& p = anna();
    get_loaded_map(p.map_level)->remove_sent_data(&p);
    p.map_level = level;
    stand(x, y);
  }

  void set_skill(const char* key, float value) { anna().skills[common_config.get_int(key)] = value; }

  static void chest_request(int x, int y, int mode) {
    open_chest("S " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(mode), 0);
  }
  // usedir's result for Anna using the item on (x, y) of her level.
  int use_at(const Item& item, int x, int y) {
    return usedir(0, sprintf_to_string("U %s %d %d %d 1", item.str().c_str(), x, y, anna().map_level));
  }

  static Item chest_code(int kind, int modifier) { return make_code(BASE_CHEST, 0, kind, modifier); }
  int top_modifier(int x, int y) { return get_modifier(yard().get_item_code(x, y)); }
  // The yard's pile at (x, y), top first, each "<item text> x<quantity>".
  std::vector<std::string> yard_pile(int x, int y) {
    std::vector<std::string> out;
    for (const MapItem* r = yard().get_item_ptr(x, y); r; r = r->next)
      out.push_back(r->code.str() + " x" + std::to_string(r->qty));
    return out;
  }

  SavedGlobal<Config> server_config_{server_config};
  SavedGlobal<Config> common_config_{common_config};
  SavedGlobal<int> game_time_{game_time};
};
