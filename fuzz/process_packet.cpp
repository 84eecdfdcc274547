// Arbitrary request lines through process_packet for a player in the game on the bundled
// world's town (with bread and gold to drop and pay, and items of every kind the use request
// handles), with a second player, three merchants and a fountain next to him. An input is a
// few lines separated by line breaks, handed over in order (so that an answer and the line
// that follows it, such as "^ i" and "^ f", occur together); each input starts from the
// players and merchants placed afresh. A first line "~ level x y" puts the player on
// another square of a loaded level instead: the Proving Yard (4), whose squares do
// everything squares can, or the continent (0), whose east and west edges meet.
// Nothing may crash or trip a sanitizer; everything the server writes lands in the world's
// temporary copy.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "server/dispatcher.h"
#include "server/view_seams.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monsters.h"

namespace {

std::unique_ptr<InProcessWorld> world;

constexpr size_t MAX_LINES_PER_INPUT = 16;
constexpr int CONTINENT_LEVEL = 0, YARD = 4;

void load_level(int n) {
  auto map = std::make_unique<SMap>();
  if (map->load(n) != 0) std::abort();
  map->load_features();
  map->load_items();
  levels[static_cast<size_t>(n)] = std::move(map);
  ++loaded_level_count;
}

// "~ level x y": the player moves there when the level is loaded and the square on it.
void place_elsewhere(std::string_view line) {
  int level = 0, x = 0, y = 0;
  const std::string text(line);
  if (std::sscanf(text.c_str(), "~ %d %d %d", &level, &x, &y) != 3) return;
  SMap* to = get_loaded_map(level);
  if (!to || !to->on_map(x, y)) return;
  Player& p = player_table[0];
  if (SMap* from = get_loaded_map(p.map_level)) from->remove_sent_data(&p);
  p.map_level = static_cast<short>(level);
  p.x = static_cast<short>(x);
  p.y = static_cast<short>(y);
  to->set_sent_data(x, y, p.id, p.code, &p);
}

// Merchants beside the players, made afresh for each input so that the trade-window lines
// ("j") find someone to deal with: a trainer, a shop of the fuzzing player's own and a banker.
struct FuzzMerchant {
  int id, code, x, y;
  char kind;
};
constexpr FuzzMerchant MERCHANTS[] = {{100, 0x228, 19, 8, MERCH_TRAINER},
                                      {101, 0x21d, 20, 9, MERCH_PLAYER_MERCHANT},
                                      {102, 0x227, 21, 9, MERCH_BANKER}};

void place_merchants() {
  SMap* town = get_loaded_map(InProcessWorld::TOWN);
  for (const FuzzMerchant& f : MERCHANTS) {
    monsters.remove(f.id);
    sentient_ids.mark_used(f.id);
    Monster* m = monsters.add(f.id, f.code, f.x, f.y, InProcessWorld::TOWN);
    if (!m || !town) continue;
    m->typ = MON_MERCHANT;
    m->treasure = static_cast<uint32_t>(f.kind);
    m->owner_name = "Fuzzer";
    m->give_item(Item(0xc0), 3, 5);
    town->set_sent_data(f.x, f.y, f.id, f.code, m);
  }
}

// The creatures an input's deeds placed go with the input; his house (the free square south
// west of him and the door north of him, hooks of his account) and a square kept for player
// merchants (the wall north east of him) stay.
void reset_houses() {
  for (Monster* m : monsters.get_list())
    if (m && m->id > MERCHANTS[2].id && (m->owner_name == "Fuzzer" || m->owner_name == "account0"))
      monsters.remove(m->id);
  SMap* town = get_loaded_map(InProcessWorld::TOWN);
  if (!town) return;
  town->add_feat(19, 9, FEATURE_HOOK, 0, 0, 0, Item(), "account0");
  town->add_feat(20, 7, FEATURE_HOOK, 0, 0, 0, Item(), "account0");
  town->add_feat(21, 7, FEATURE_PLYR_MERCH, 0, 0, 0, Item(), "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::absolute_artifact_paths(argc, argv);
  fuzz::quiet();
  const std::filesystem::path cwd = std::filesystem::current_path();
  world = std::make_unique<InProcessWorld>(DREL_RUN_DIR, "/dev/null");
  if (!world->ready || monsters.load_bases() != 0) std::abort();
  load_level(CONTINENT_LEVEL);
  load_level(YARD);
  install_view_services();
  std::atexit([] { world.reset(); });
  // The fuzzer names its corpus relative to its own working folder; each input is handled
  // inside the world's copy.
  fuzz::temp_folder() = world->folder().string();
  std::filesystem::current_path(cwd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InTempFolder in_world;
  Player& fuzzer = world->place_player(0, "Fuzzer", 20, 8);
  world->place_player(1, "Other", 21, 8);
  // He knows every spell and has plenty of everything a cast costs, so that cast lines
  // reach the spells themselves.
  for (int spell = 0; spell < spells.get_num_spells(); ++spell) fuzzer.learn_spell(spell);
  fuzzer.mana = fuzzer.rage = fuzzer.energy = 1000;
  fuzzer.lvl = 50;
  // Something to drop, sell and pay with.
  player_inventories[0].add(Item(0xc0), 5);
  player_inventories[0].add(Item(0x100), 5000);
  place_merchants();
  reset_houses();
  // Items of every kind the use request handles, one of them banked, and a fountain to dip
  // arms into on the square south of him.
  for (int32_t code : {0xc0, 0x536, 0x10a, 0x1, 0x3, 0x50, 0x53, 0x55 | (8 << 16) | (2 << 20), 0xf0, 0x107, 0x13e,
                       0x400000c0, 0xc0 | (10 << 12)})
    player_inventories[0].add(Item(code), 2);
  // Picks, kits (a blackrock one that cannot be dropped), keys, a map, a shovel and a tool.
  for (int32_t code : {0x11c, 0x141, 0x1000c141, 0x15e, 0x10f, 0x174 | (3 << 20), 0x175, 0xfa})
    player_inventories[0].add(Item(code), 2);
  // Those of houses and workshops: pry bar, floor tile (also blessed), seed, spore,
  // watering can, sickle, keg, yeast, mug, deeds, dye and the three wands.
  for (int32_t code : {0x16f, 0x2e16e, 0x2002e16e, 0x100581, 0x200582, 0x55a, 0x15a, 0x2005bb, 0x5bc, 0x426, 0x150,
                       0x508, 0x1f0508, 0x531, 0x2235b5, 0x541, 0x516, 0x53b})
    player_inventories[0].add(Item(code), 2);
  if (SMap* town = get_loaded_map(InProcessWorld::TOWN)) {
    town->destroy_pile(20, 9);
    town->add_item(20, 9, 1, Item(0x111), true, 0, "");
  }
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() > 1 && input[0] == '~' && input[1] == ' ') {
    const size_t end = input.find('\n');
    place_elsewhere(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  for (size_t n = 0; n < MAX_LINES_PER_INPUT && !input.empty(); ++n) {
    const size_t end = input.find('\n');
    process_packet(0, std::string(input.substr(0, end)));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
