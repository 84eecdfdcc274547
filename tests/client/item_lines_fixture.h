#pragma once
// The base of the tests of the combat, event and item lines: the dispatch fixture with a
// small item table of the test's own (restored afterwards), a 20 x 20 dungeon level, the
// player at (5, 5), and the sound kinds the client asks for.
#include <memory>
#include <string>
#include <vector>

#include "client/sound.h"
#include "common/config.h"
#include "common/items/item_data.h"
#include "tests/client/dispatch_fixture.h"
#include "tests/saved_global.h"

class ItemLinesTest : public DispatchTest {
 protected:
  // Base codes of the test's items.
  static constexpr int SWORD = 3001, GREATSWORD = 3002, BOW = 3003, SHIELD = 3004, ARMOUR = 3005, RING = 3006,
                       AMULET = 3007, POTION = 3008, HAT = 3009, WAND = 3010, BOOTS = 3011, MONEY = 0x100;

  ItemLinesTest();
  ~ItemLinesTest() override;

  // A definition of the test's own for a base code.
  item_def_struct& define(int base, const std::string& name, char type);
  // The kinds of Sound::play asked for since the last call ("spell N" for a spell's sound).
  std::vector<int> sounds();

  SavedGlobal<ItemData> saved_items_{wl};
  SavedGlobal<Config> saved_common_{common_config};
  std::vector<int> sounds_;
};
