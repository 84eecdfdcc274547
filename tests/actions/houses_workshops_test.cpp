// The house-keeping items, the deeds and dyes, and the workshop wands, used in the process
// by a player in the town: Anna (account0) at (10, 20), her house the squares the test
// marks with hooks of her account.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actions/houses_workshops.h"
#include "actions/item_use_behaviours.h"
#include "actions/squares.h"
#include "common/config.h"
#include "common/data/crops.h"
#include "common/id_pool.h"
#include "common/utils.h"
#include "server/dispatcher.h"
#include "server/view_seams.h"
#include "social/brewing.h"
#include "services/game_clock.h"
#include "tests/actions/item_use_fixture.h"
#include "world/creatures/health.h"
#include "world/levels/level_edits.h"
#include "world/levels/map_feature.h"
#include "world/view/view_services.h"

namespace {

constexpr int TILE_ITEM = 0x16e, PRY_BAR = 0x16f, SEED = 0x581, WATERING_CAN = 0x55a, SICKLE = 0x15a,
              BEER_KEG = 0x5bb, YEAST = 0x5bc, MUG = 0x426;
constexpr int MERCHANT_DEED = 0x150, CONTAINER_DEED = 0x508, BANKER_DEED = 0x531, DYE = 0x5b5;
constexpr int ENCHANTING_WAND = 0x541, UNMAKING_WAND = 0x516, BREAKING_WAND = 0x53b;
constexpr int SHARD = 0x655, SUNFIRE_BLADE = 0x600;
constexpr int DIRT = 32, GRASS = 33, FLOOR = 95;
constexpr int WHEAT_CROP = 1;
constexpr int MAT_BLACKROCK = 12;
constexpr const char* HOUSING_DISABLED = "M Housing disabled on this server!";
constexpr const char* NOT_YOURS = "M There are items here that are either not yours or are soulbound!";

// The target square east-south-east of Anna.
constexpr int TX = 11, TY = 21;

class HousesWorkshops : public ItemUseTest {
 protected:
  void SetUp() override {
    ItemUseTest::SetUp();
    if (HasFatalFailure()) return;
    install_view_services();
    world_time = 12 * 60;
    server_config.set("wand_breakage_rate", "0");
  }
  void TearDown() override {
    // The creatures the deeds made.
    for (Monster* m : monsters.get_list())
      if (m && (m->owner_name == "Anna" || m->owner_name == "account0")) monsters.remove(m->id);
    ItemUseTest::TearDown();
  }

  // Marks the squares of the box as the house of the account.
  void house(int x0, int y0, int x1, int y1, const std::string& account = "account0") {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) ASSERT_EQ(0, town().add_feat(x, y, FEATURE_HOOK, 0, 0, 0, Item(), account));
  }
  // Anna's house: the two rows of squares she stands on and north of her; the row south of
  // her is not hers.
  void own_house() { house(9, 19, 11, 20); }

  static Item flagged(const Item& item, uint32_t bits) {
    Item out = item;
    out.code |= bits;
    return out;
  }
  static Item tile(int t) { return make_code(TILE_ITEM, t % 16, t / 16, 0); }
  int tile_at(int x, int y) { return town().get_tile(x, y); }

  // The top item lying on the target square, and its owner.
  Item top() { return town().get_item_code(TX, TY); }
  void lay(const Item& item, int quantity = 1, const std::string& owner = "") {
    ASSERT_EQ(0, town().add_item(TX, TY, quantity, item, true, game_time, owner));
  }
  std::vector<std::string> pile_owners() {
    std::vector<std::string> out;
    for (const MapItem* r = town().get_item_ptr(TX, TY); r; r = r->next) out.push_back(r->owner);
    return out;
  }

  static std::vector<std::string> says(const std::string& text) { return {"M " + text}; }

  // The house test the server installs at start-up.
  SavedGlobal<ViewServices> services_{view_services};
};

TEST_F(HousesWorkshops, TakingUpAndLayingFloorTiles) {
  own_house();
  hold(Item(PRY_BAR));
  // A floor tile of the house comes up as an item; the square is dirt from then on.
  EXPECT_EQ(0, use(Item(PRY_BAR), 11, 20, 1));
  EXPECT_EQ(says("Tile removed!"), messages());
  EXPECT_EQ(DIRT, tile_at(11, 20));
  EXPECT_EQ(1, held(tile(GRASS)));
  EXPECT_EQ(GRASS, get_tile_num(tile(GRASS)));
  EXPECT_EQ(1, held(Item(PRY_BAR))) << "the pry bar is no tool that wears out";
  use(Item(PRY_BAR), 11, 20, 1);
  EXPECT_EQ(says("You cannot get that tile!"), messages());

  // Laid onto dirt, nothing comes back; onto another tile, that tile comes back.
  hold(tile(FLOOR));
  use(tile(GRASS), 11, 20, 1);
  EXPECT_EQ(says("Tile set!"), messages());
  EXPECT_EQ(GRASS, tile_at(11, 20));
  EXPECT_EQ(0, held(tile(GRASS)));
  use(tile(FLOOR), 11, 20, 1);
  EXPECT_EQ(says("Tile set!"), messages());
  EXPECT_EQ(FLOOR, tile_at(11, 20));
  EXPECT_EQ(0, held(tile(FLOOR)));
  EXPECT_EQ(1, held(tile(GRASS))) << "swapped, not lost";

  // Outside the house, and with housing switched off.
  hold(tile(FLOOR));
  const std::vector<std::string> not_yours = says("You may only terraform on tiles marked as yours (eg: in your house)!");
  use(Item(PRY_BAR), TX, TY, 1);
  EXPECT_EQ(not_yours, messages());
  use(tile(FLOOR), TX, TY, 1);
  EXPECT_EQ(not_yours, messages());
  EXPECT_EQ(GRASS, tile_at(TX, TY));
  server_config.set("disable_housing", "1");
  use(Item(PRY_BAR), 9, 19, 1);
  use(tile(FLOOR), 9, 19, 1);
  EXPECT_EQ((std::vector<std::string>{HOUSING_DISABLED, HOUSING_DISABLED}), messages());
  EXPECT_EQ(1, held(tile(FLOOR)));

  // Nothing is laid where a plant grows.
  server_config.set("disable_housing", "0");
  ASSERT_EQ(0, crops.plant("account0", WHEAT_CROP, 9, 19, TOWN, false));
  use(tile(FLOOR), 9, 19, 1);
  EXPECT_EQ(says("Not where a plant is growing!"), messages());
}

TEST_F(HousesWorkshops, SeedsWateringAndTheSickle) {
  own_house();
  ASSERT_EQ(0, set_and_send_new_tile(11, 20, TOWN, DIRT));
  ASSERT_EQ(0, crops.load_defs());
  const Item seed = make_code(SEED, 0, 0, WHEAT_CROP);
  hold(seed, 3);
  hold(Item(WATERING_CAN), 3);
  hold(Item(SICKLE));
  lines(0);

  const struct {
    const char* name;
    int x, y;
    std::string answer;
    int seeds_left;
  } cases[] = {
      {"grass", 10, 19, "Seeds and spores may only be planted in dirt!", 3},
      {"dirt outside the house", TX, TY, "", 3},  // made dirt below
      {"dirt in the house", 11, 20, "Seed planted!", 2},
      {"the same square again", 11, 20, "There is already something planted here!", 2},
  };
  ASSERT_EQ(0, set_and_send_new_tile(TX, TY, TOWN, DIRT));
  lines(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, use(seed, c.x, c.y, 1));
    EXPECT_EQ(says(c.answer.empty() ? "Seeds and spores may only be planted in your house." : c.answer), messages());
    EXPECT_EQ(c.seeds_left, held(seed));
  }
  const Plant* plant = crops.find_plant(11, 20, TOWN);
  ASSERT_NE(nullptr, plant);
  EXPECT_EQ("account0", plant->owner);
  EXPECT_EQ(WHEAT_CROP, plant->crop_id);

  // Watering: the plant, bare ground, and with housing switched off the plant is watered
  // all the same, and the water is gone.
  use(Item(WATERING_CAN), 11, 20, 1);
  EXPECT_EQ(says("Plant watered."), messages());
  use(Item(WATERING_CAN), 10, 19, 1);
  EXPECT_EQ(says("The ground gets wet!"), messages());
  const_cast<Plant*>(plant)->unwatered = 5;
  server_config.set("disable_housing", "1");
  use(Item(WATERING_CAN), 11, 20, 1);
  EXPECT_EQ(std::vector<std::string>{HOUSING_DISABLED}, messages());
  EXPECT_EQ(0, crops.find_plant(11, 20, TOWN)->unwatered);
  EXPECT_EQ(0, held(Item(WATERING_CAN)));
  use(seed, 11, 20, 1);
  EXPECT_EQ(std::vector<std::string>{HOUSING_DISABLED}, messages());

  // The sickle where a plant stands: housing first, then the harvest; where nothing grows
  // it is an item like any other, offered to whatever stands there.
  use(Item(SICKLE), 11, 20, 1);
  EXPECT_EQ(std::vector<std::string>{HOUSING_DISABLED}, messages());
  server_config.set("disable_housing", "0");
  use(Item(SICKLE), 11, 20, 1);
  EXPECT_EQ(says("Nothing harvested!"), messages());
  use(Item(SICKLE), 9, 21, 1);
  EXPECT_EQ(says("Use sickle on what?"), messages());
  EXPECT_EQ(1, held(Item(SICKLE)));
}

// On an instance level (300 and up) nothing is planted, and the seed is kept.
TEST_F(HousesWorkshops, NothingIsPlantedOnAnInstance) {
  constexpr int INSTANCE = 300;
  if (levels.size() <= INSTANCE) levels.resize(INSTANCE + 1);
  num_levels = std::max(num_levels, INSTANCE + 1);
  auto blank = std::make_unique<SMap>();
  ASSERT_EQ(0, blank->init_blank(INSTANCE, 10, 10));
  SMap& map = *blank;
  levels[INSTANCE] = std::move(blank);
  town().remove_sent_data(&anna());
  anna().map_level = INSTANCE;
  anna().x = 5;
  anna().y = 5;
  map.set_sent_data(5, 5, 0, anna().code, &anna());
  ASSERT_EQ(0, map.add_feat(5, 6, FEATURE_HOOK, 0, 0, 0, Item(), "account0"));
  const Item seed = make_code(SEED, 0, 0, WHEAT_CROP);
  hold(seed);
  lines(0);
  EXPECT_EQ(0, usedir(0, "U " + seed.str() + " 5 6 300 1"));
  EXPECT_EQ(says("Not here!"), messages());
  EXPECT_EQ(1, held(seed));
  EXPECT_FALSE(crops.has_plant_at(5, 6, INSTANCE));
  map.remove_sent_data(&anna());
  levels[INSTANCE].reset();
}

TEST_F(HousesWorkshops, KegsAndMugs) {
  const Item keg = make_code(BEER_KEG, 0, 0, 2);
  hold(keg, 2);
  hold(Item(MUG));
  use(keg, 11, 20, 1);
  EXPECT_EQ(says("You can only place that in your home!"), messages());
  own_house();
  use(keg, 11, 20, 1);
  EXPECT_EQ(says("Requires brewers' yeast in inventory."), messages());
  EXPECT_EQ(2, held(keg));
  hold(Item(YEAST), 2);
  anna().dm = true;
  use(keg, 11, 20, 1);
  EXPECT_EQ(says("Beer keg created. Now you just have to wait for it to ferment."), messages());
  EXPECT_EQ(2, held(keg)) << "a dungeon master keeps the keg";
  EXPECT_EQ(2, held(Item(YEAST)));
  anna().dm = false;
  // One keg a square: the second is refused and nothing is used.
  use(keg, 11, 20, 1);
  EXPECT_EQ(says("There is already a keg here."), messages());
  EXPECT_EQ(2, held(keg));
  EXPECT_EQ(2, held(Item(YEAST)));
  server_config.set("disable_housing", "1");
  use(keg, 11, 20, 1);
  EXPECT_EQ(std::vector<std::string>{HOUSING_DISABLED}, messages());
  server_config.set("disable_housing", "0");
  // The fresh keg ferments: the mug is kept.
  use(Item(MUG), 11, 20, 1);
  EXPECT_EQ(says("The beer in this keg is still fermenting."), messages());
  EXPECT_EQ(1, held(Item(MUG)));
  brewing.clear();
  use(Item(MUG), 11, 20, 1);
  EXPECT_EQ(says("Must be used on a beer keg."), messages());
}

TEST_F(HousesWorkshops, MerchantDeeds) {
  hold(Item(MERCHANT_DEED), 5);
  const struct {
    const char* name;
    int hour;
    bool dm, market_spot;
    int house_x;  // a house square on row TY; 0 none
    bool creature;
    int result;
    std::string answer;
  } cases[] = {
      {"shops closed", 5, false, true, 0, false, 1, "You may only place merchants when shops are open!"},
      {"a dungeon master at any hour", 5, true, false, 0, false, 0, "Merchant created!"},
      {"a market spot, no house", 12, false, true, 0, false, 0, "Merchant created!"},
      {"a house two squares off", 12, false, false, TX + 2, false, 0, "Merchant created!"},
      {"a house three squares off", 12, false, false, TX + 3, false, 0, "Can't create merchant here!"},
      {"nowhere near a house", 12, false, false, 0, false, 0, "Can't create merchant here!"},
      {"somebody stands there", 12, true, true, 0, true, 0, "Can't create merchant here!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world_time = c.hour * 60;
    anna().dm = c.dm;
    if (c.market_spot) ASSERT_EQ(0, town().add_feat(TX, TY, FEATURE_PLYR_MERCH, 0, 0, 0, Item(), ""));
    if (c.house_x) house(c.house_x, TY, c.house_x, TY);
    Monster* standing = c.creature ? spawn(0x21d, TX, TY) : nullptr;
    const int deeds = held(Item(MERCHANT_DEED));
    EXPECT_EQ(c.result, use(Item(MERCHANT_DEED), TX, TY, 1));
    EXPECT_EQ(says(c.answer), messages());
    const bool made = c.answer == "Merchant created!";
    EXPECT_EQ(deeds - (made && !c.dm ? 1 : 0), held(Item(MERCHANT_DEED)));
    Monster* m = town().get_mon_ptr(TX, TY);
    if (made) {
      ASSERT_NE(nullptr, m);
      EXPECT_EQ("Anna's gear", m->name);
      EXPECT_EQ("Anna", m->owner_name);
      EXPECT_EQ(MON_MERCHANT, m->typ);
      EXPECT_EQ(static_cast<uint32_t>('P'), m->treasure);
      EXPECT_EQ(-1, m->wander_radius);
      EXPECT_EQ(town().get_name(), m->map_name);
      ASSERT_TRUE(m->inventory);
      EXPECT_EQ(3, m->inventory->get_qty(Item(0x517)));
      monsters.remove(m->id);
    } else if (!c.creature) {
      EXPECT_EQ(nullptr, m);
    }
    if (standing) monsters.remove(standing->id);
    town().del_feat(TX, TY);
    if (c.house_x) town().del_feat(c.house_x, TY);
  }
}

// A refused deed counts as no turn in turn-based play; a placed merchant can be looked at.
TEST_F(HousesWorkshops, ClosedShopsTakeNoTurnAndAMerchantIsSeen) {
  SavedGlobal<int64_t> clock{curr_s};
  common_config.set("turn_based", "1");
  hold(Item(MERCHANT_DEED));
  world_time = 5 * 60;
  const int64_t before = curr_s;
  process_packet(0, "U " + Item(MERCHANT_DEED).str() + " 11 21 1 1");
  EXPECT_EQ(before, curr_s);
  world_time = 12 * 60;
  ASSERT_EQ(0, town().add_feat(TX, TY, FEATURE_PLYR_MERCH, 0, 0, 0, Item(), ""));
  process_packet(0, "U " + Item(MERCHANT_DEED).str() + " 11 21 1 1");
  EXPECT_EQ(before + 1, curr_s);
  lines(0);
  look_at_square("s 11 21 0", 0);
  const std::vector<std::string> seen = messages();
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), "M You see Anna's merchant.")) << ::testing::PrintToString(seen);
}

TEST_F(HousesWorkshops, ContainerAndBankerDeeds) {
  hold(Item(CONTAINER_DEED), 3);
  hold(Item(BANKER_DEED), 3);
  // Not in her house.
  use(Item(CONTAINER_DEED), TX, TY, 1);
  use(Item(BANKER_DEED), TX, TY, 1);
  EXPECT_EQ((std::vector<std::string>{"M Can't create container here!", "M Can't place banker here!"}), messages());
  house(TX, TY, TX, TY);

  use(Item(CONTAINER_DEED), TX, TY, 1);
  EXPECT_EQ(says("Container created! You can change its name with /chestname NEWNAME"), messages());
  Monster* box = town().get_mon_ptr(TX, TY);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("account0", box->owner_name) << "a container is the account's";
  EXPECT_TRUE(box->container);
  EXPECT_EQ("Storage+", box->name);
  EXPECT_EQ(ALIGN_GOOD, box->get_align());
  EXPECT_EQ(static_cast<int>(server_config.get_hex("bcode_container")), box->code);
  EXPECT_EQ(2, held(Item(CONTAINER_DEED)));
  // The square is taken now, for a dungeon master too.
  anna().dm = true;
  use(Item(BANKER_DEED), TX, TY, 1);
  use(Item(CONTAINER_DEED), TX, TY, 1);
  EXPECT_EQ((std::vector<std::string>{"M Can't place banker here!", "M Can't create container here!"}), messages());
  anna().dm = false;
  monsters.remove(box->id);

  use(Item(BANKER_DEED), TX, TY, 1);
  EXPECT_EQ(says("Banker created!"), messages());
  Monster* banker = town().get_mon_ptr(TX, TY);
  ASSERT_NE(nullptr, banker);
  EXPECT_EQ("Anna", banker->owner_name) << "a banker is the character's";
  EXPECT_EQ("Anna's banker", banker->name);
  EXPECT_EQ(static_cast<uint32_t>('B'), banker->treasure);
  EXPECT_TRUE(banker->all_hours_merch);
  EXPECT_EQ(2, held(Item(BANKER_DEED)));
  monsters.remove(banker->id);

  // With housing switched off containers are refused, except to a dungeon master.
  server_config.set("disable_housing", "1");
  use(Item(CONTAINER_DEED), TX, TY, 1);
  EXPECT_EQ(says("Containers are disabled on this server!"), messages());
  anna().dm = true;
  use(Item(CONTAINER_DEED), TX, TY, 1);
  EXPECT_EQ(says("Container created! You can change its name with /chestname NEWNAME"), messages());
}

// A deed whose creature cannot be made does nothing visible, is kept, and uses up no id.
TEST_F(HousesWorkshops, FailedDeedsKeepTheDeedAndTheIds) {
  house(TX, TY, TX + 1, TY);
  hold(Item(CONTAINER_DEED));
  hold(Item(MERCHANT_DEED));
  hold(Item(BANKER_DEED));
  const struct {
    const char* name;
    bool pool_full;
    const char* merchant_code;  // bcode_merchant
  } cases[] = {
      {"no id free", true, "21d"},
      {"the registry refuses the code", false, "7"},
  };
  const IdPool original = sentient_ids;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sentient_ids = original;
    server_config.set("bcode_merchant", c.merchant_code);
    if (c.pool_full)
      for (int id = 100; id < 30000; ++id) sentient_ids.mark_used(id);
    const IdPool before = sentient_ids;
    const int next_id = sentient_ids.allocate(true);
    for (int deed : {MERCHANT_DEED, BANKER_DEED}) {
      EXPECT_EQ(0, use(Item(deed), TX, TY, 1));
      EXPECT_EQ(1, held(Item(deed)));
    }
    if (c.pool_full) EXPECT_EQ(0, use(Item(CONTAINER_DEED), TX, TY, 1));
    EXPECT_EQ(std::vector<std::string>{}, messages());
    EXPECT_EQ(1, held(Item(CONTAINER_DEED)));
    EXPECT_EQ(nullptr, town().get_sent_at(TX, TY));
    // A full pool is untouched; an id taken for a creature that was refused is the next
    // one handed out again.
    if (c.pool_full) {
      EXPECT_EQ(before.used, sentient_ids.used);
      EXPECT_EQ(before.next, sentient_ids.next);
    }
    EXPECT_EQ(next_id, sentient_ids.allocate(true));
  }
  // The merchant's failures reach the log (the container's and banker's only a trace).
  EXPECT_TRUE(contains(log(), "create merch: max mons reached")) << log();
  EXPECT_TRUE(contains(log(), "create merch: error dropping Monster! 7")) << log();
}

TEST_F(HousesWorkshops, AContainersLook) {
  house(TX, TY, TX, TY);
  hold(Item(CONTAINER_DEED));
  use(Item(CONTAINER_DEED), TX, TY, 1);
  Monster* box = town().get_mon_ptr(TX, TY);
  ASSERT_NE(nullptr, box);
  Item blessed = tile(FLOOR);
  set_blessed_bit(blessed);
  hold(blessed, 2);
  messages();
  box->owner_name = "account1";
  use(blessed, TX, TY, 1);
  EXPECT_EQ(says("Can only be used on a container you own."), messages());
  box->owner_name = "account0";
  use(blessed, TX, TY, 1);
  EXPECT_EQ(says("Container avatar set!"), messages());
  EXPECT_EQ(make_code(1085, 0, 0, FLOOR).intVal(), box->code);
  EXPECT_EQ(1, held(blessed));
  EXPECT_EQ(GRASS, tile_at(TX, TY)) << "a blessed tile lays no floor";
}

TEST_F(HousesWorkshops, Dyes) {
  // Dye value 0x235: material 5, kind 3, modifier 2.
  const Item dye = make_code(DYE, 5, 3, 2);
  constexpr int COLOUR = 0x235;
  hold(dye, 9);

  // A container of the chest look (the deed's kind 15, modifier 1).
  house(TX, TY, TX, TY);
  hold(make_code(CONTAINER_DEED, 0, MP_MISC, 1));
  use(make_code(CONTAINER_DEED, 0, MP_MISC, 1), TX, TY, 1);
  Monster* chest = town().get_mon_ptr(TX, TY);
  ASSERT_NE(nullptr, chest);
  EXPECT_EQ(1463, chest->code);
  messages();
  use(dye, TX, TY, 1);
  EXPECT_EQ(says("Chest dyed!"), messages());
  EXPECT_EQ(1463 | (COLOUR << 12), chest->code);
  monsters.remove(chest->id);

  // Her pet, when it may be dyed; another creature never.
  Monster* pet = spawn(0x21d, TX, TY);
  ASSERT_NE(nullptr, pet);
  const int pet_look = pet->code & 0xFFF;
  use(dye, TX, TY, 1);
  EXPECT_EQ(says("You can't dye that!"), messages());
  anna().pet_id = pet->id;
  use(dye, TX, TY, 1);
  EXPECT_EQ(says("You can't dye that!"), messages()) << "a pet without the flag";
  pet->pet_flags = "hd";
  pet->tmp_code = 0x21e;
  use(dye, TX, TY, 1);
  EXPECT_EQ(says("Pet dyed!"), messages());
  EXPECT_EQ(0x21e | (COLOUR << 12), pet->tmp_code) << "the look it wears for now";
  EXPECT_EQ(pet_look, pet->code);
  anna().pet_id = -1;
  monsters.remove(pet->id);

  // Herself: only her mount takes the colour.
  use(dye, X, Y, 0);
  EXPECT_EQ(says("You can only dye yourself when mounted (and this dyes your mount)!"), messages());
  const int look = anna().code;
  anna().set_health(HN_MOUNTED, -1);
  use(dye, X, Y, 0);
  EXPECT_EQ(says("Mount dyed!"), messages());
  EXPECT_EQ(COLOUR, anna().mount_colour);
  EXPECT_EQ(look, anna().code);

  // Items on the ground: only named ones, and never in another's house.
  town().del_feat(TX, TY);
  lay(Item(SHORT_SWORD));
  use(dye, TX, TY, 1);
  EXPECT_EQ(says("Dye what?"), messages());
  Item named = make_code(SHORT_SWORD, 3, MP_WEAPON_BONUS, 2);
  named.setName("Biter");
  named.ext = 0x7;
  lay(named);
  house(TX, TY, TX, TY, "account1");
  use(dye, TX, TY, 1);
  EXPECT_EQ(says("Not yours to dye!"), messages());
  town().del_feat(TX, TY);
  const int dyes = held(dye);
  use(dye, TX, TY, 1);
  EXPECT_EQ(says("Item dyed!"), messages());
  Item expected = named;
  expected.ext = 0x7 | (COLOUR << 8);
  EXPECT_EQ(expected, top());
  EXPECT_EQ(named.code, top().code);
  EXPECT_EQ(dyes - 1, held(dye));
}

TEST_F(HousesWorkshops, EnchantingRefusesPilesThatAreNotAllHers) {
  hold(Item(ENCHANTING_WAND));
  const struct {
    const char* name;
    Item item;
    std::string owner;
    bool lotl;
  } cases[] = {
      {"a stranger's item", Item(APPLE), "Bertram", false},
      {"a soulbound item", flagged(Item(BREAD), ITEM_BIT_NODROP), "Anna", false},
      {"a chest", Item(CHEST), "", false},
      {"unowned, living off the land", Item(APPLE), "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    town().destroy_pile(TX, TY);
    lay(Item(BREAD), 2, "Anna");
    lay(c.item, 1, c.owner);
    lay(Item(CHEESE), 3, "Anna");
    anna().perks[PERK_LOTL] = c.lotl;
    const std::vector<std::string> before = pile(TX, TY);
    use(Item(ENCHANTING_WAND), TX, TY, 1);
    EXPECT_EQ(std::vector<std::string>{NOT_YOURS}, messages());
    EXPECT_EQ(before, pile(TX, TY));
  }
  // The level's furniture is never taken.
  anna().perks[PERK_LOTL] = false;
  town().destroy_pile(TX, TY);
  lay(Item(BREAD), 1, "Anna");
  town().set_as_furniture(TX, TY);
  use(Item(ENCHANTING_WAND), TX, TY, 1);
  EXPECT_EQ(std::vector<std::string>{NOT_YOURS}, messages());
  EXPECT_EQ(1, held(Item(ENCHANTING_WAND)));
}

TEST_F(HousesWorkshops, AnEnchantmentNoRecipeKnowsGivesEverythingBack) {
  hold(Item(ENCHANTING_WAND));
  use(Item(ENCHANTING_WAND), TX, TY, 1);
  EXPECT_EQ(says("Nothing there!"), messages());
  lay(Item(CARROT), 4);
  lay(Item(APPLE), 2, "Anna");
  lay(Item(BREAD), 3);
  const std::vector<std::string> before = pile(TX, TY);
  use(Item(ENCHANTING_WAND), TX, TY, 1);
  EXPECT_EQ(says("Enchanting failed!"), messages());
  EXPECT_EQ(before, pile(TX, TY)) << "each item with its quantity, in the same order";
  EXPECT_EQ((std::vector<std::string>{"Anna", "Anna", "Anna"}), pile_owners());
  EXPECT_EQ(1, held(Item(ENCHANTING_WAND)));
  // Someone else's house is no workshop.
  house(TX, TY, TX, TY, "account1");
  use(Item(ENCHANTING_WAND), TX, TY, 1);
  EXPECT_EQ(says("Not here!"), messages());
}

// An attempt that matched a recipe but failed: a strange creature (no creature of that
// family lives in this world), the script's random item, nothing at all, or the
// ingredients back.
TEST_F(HousesWorkshops, AMisfiredEnchantment) {
  lua("function get_random_item() return 0xc1 end");
  const EnchantingIngredients taken{{Item(BREAD), Item(CARROT)}, {2, 5}};
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> draws;
    const char* answer;
    std::vector<std::string> pile;
  } cases[] = {
      {"something strange comes", {{50, 1}}, "Strange effect!", {}},
      {"a conjured item", {{50, 0}, {5, 1}, {3, 2}}, "Strange effect!", {"c1 x1"}},
      {"vapourised", {{50, 0}, {5, 1}, {3, 0}}, "Vapourised!", {}},
      {"given back", {{50, 0}, {5, 4}}, "Enchanting failed!?", {"c0 x2", "c5 x5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    town().destroy_pile(TX, TY);
    fix_draws(c.draws);
    enchanting_misfire(0, TX, TY, taken);
    EXPECT_EQ(says(c.answer), messages());
    EXPECT_EQ(c.pile, pile(TX, TY));
  }
}

TEST_F(HousesWorkshops, DisenchantingLowersOrStripsMagic) {
  hold(Item(UNMAKING_WAND));
  const struct {
    const char* name;
    Item item;
    Item result;  // empty: refused
    const char* answer;
  } cases[] = {
      {"+3 armour", make_code(LEATHER_ARMOUR, 0, MP_ARMOUR_BONUS, 3), make_code(LEATHER_ARMOUR, 0, MP_ARMOUR_BONUS, 2),
       "Disenchanting successful!"},
      {"+1 armour", make_code(LEATHER_ARMOUR, 0, MP_ARMOUR_BONUS, 1), Item(LEATHER_ARMOUR), "Disenchanting successful!"},
      {"enchanted", make_code(SHORT_SWORD, 2, MP_ENCHANTED, 4), make_code(SHORT_SWORD, 2, 0, 0),
       "Disenchanting successful!"},
      {"leeching", make_code(SHORT_SWORD, 0, MP_LEECHING, 4), Item(SHORT_SWORD), "Disenchanting successful!"},
      {"cursed +2 keeps its curse", flagged(make_code(SHORT_SWORD, 0, 1, 2), ITEM_BIT_CURSED),
       flagged(make_code(SHORT_SWORD, 0, 1, 1), ITEM_BIT_CURSED), "Disenchanting successful!"},
      {"plain", Item(SHORT_SWORD), Item(SHORT_SWORD), "No effect!"},
      {"unidentified", flagged(make_code(SHORT_SWORD, 0, 1, 2), ITEM_BIT_UNIDENTIFIED), Item(), "Failed!"},
      {"no arms", Item(BREAD), Item(), "Failed!"},
      {"an artifact", Item(SUNFIRE_BLADE), Item(), "Failed!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    town().destroy_pile(TX, TY);
    lay(c.item, 1, "Anna");
    use(Item(UNMAKING_WAND), TX, TY, 1);
    EXPECT_EQ(says(c.answer), messages());
    EXPECT_EQ(c.result.isValid() ? c.result : c.item, top());
    EXPECT_EQ(1, town().count_pile_items(TX, TY));
  }

  // One from a stack of five: it comes back changed on top of the four others.
  town().destroy_pile(TX, TY);
  lay(make_code(SHORT_SWORD, 0, 1, 3), 5);
  use(Item(UNMAKING_WAND), TX, TY, 1);
  EXPECT_EQ(says("Disenchanting successful!"), messages());
  EXPECT_EQ((std::vector<std::string>{make_code(SHORT_SWORD, 0, 1, 2).str() + " x1",
                                      make_code(SHORT_SWORD, 0, 1, 3).str() + " x4"}),
            pile(TX, TY));

  // Another's item, or an unowned one for a player who lives off the land.
  town().destroy_pile(TX, TY);
  lay(Item(SHORT_SWORD), 1, "Bertram");
  use(Item(UNMAKING_WAND), TX, TY, 1);
  town().destroy_pile(TX, TY);
  lay(Item(SHORT_SWORD));
  anna().perks[PERK_LOTL] = true;
  use(Item(UNMAKING_WAND), TX, TY, 1);
  EXPECT_EQ((std::vector<std::string>{"M That is not yours to disenchant!", "M That is not yours to disenchant!"}),
            messages());
}

TEST_F(HousesWorkshops, WandsBreak) {
  server_config.set("wand_breakage_rate", "2");
  const struct {
    const char* name;
    Item wand;
    bool lotl;
    bool breaks;
  } cases[] = {
      {"an ordinary wand", Item(UNMAKING_WAND), false, true},
      {"a blackrock wand", make_code(UNMAKING_WAND, MAT_BLACKROCK, 0, 0), false, false},
      {"living off the land", Item(UNMAKING_WAND), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player_inventories[0].clear();
    hold(c.wand);
    anna().perks[PERK_LOTL] = c.lotl;
    town().destroy_pile(TX, TY);
    lay(Item(SHORT_SWORD), 1, "Anna");
    // The answer goes out first, then the wand's draw.
    fix_draws(then(sent_lines(1), {{2, 1}}));
    use(c.wand, TX, TY, 1);
    std::vector<std::string> expected{"M No effect!"};
    if (c.breaks) expected.push_back("M Your wand broke!");
    EXPECT_EQ(expected, messages());
    EXPECT_EQ(c.breaks ? 0 : 1, held(c.wand));
  }
}

TEST_F(HousesWorkshops, Deconstruction) {
  hold(Item(BREAKING_WAND));
  // A major artifact breaks into a shard of its material.
  lay(Item(SUNFIRE_BLADE), 1, "Anna");
  use(Item(BREAKING_WAND), TX, TY, 1);
  EXPECT_EQ(says("Deconstruction successful!"), messages());
  EXPECT_EQ(1, held(make_code(SHARD, get_material(Item(SUNFIRE_BLADE)), 0, 0)));
  EXPECT_EQ(0, town().count_pile_items(TX, TY));
  // No recipe makes a short sword (none exists until crafting does).
  lay(Item(SHORT_SWORD), 1, "Anna");
  use(Item(BREAKING_WAND), TX, TY, 1);
  EXPECT_EQ(says("Unsuccessful!"), messages());
  EXPECT_EQ(1, town().count_pile_items(TX, TY));
  // Refusals: a lesser artifact has its recipe, the level's furniture is nobody's to break.
  const struct {
    const char* name;
    Item wand;
    Item item;
    bool furniture;
    const char* answer;
  } refusals[] = {
      {"a cursed wand", flagged(Item(BREAKING_WAND), ITEM_BIT_CURSED), Item(SHORT_SWORD), false, "Failed!"},
      {"soulbound", Item(BREAKING_WAND), flagged(Item(SHORT_SWORD), ITEM_BIT_NODROP), false, "Failed!"},
      {"furniture", Item(BREAKING_WAND), Item(SHORT_SWORD), true, "That is not yours to deconstruct!"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    hold(c.wand);
    town().destroy_pile(TX, TY);
    lay(c.item, 1, "Anna");
    if (c.furniture) town().set_as_furniture(TX, TY);
    use(c.wand, TX, TY, 1);
    EXPECT_EQ(says(c.answer), messages());
    EXPECT_EQ(c.item, top());
  }
}

}  // namespace
