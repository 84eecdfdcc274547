// The house-keeping items: the pry bar that takes up a floor tile of the player's house,
// tile items that lay one, seeds and spores, watering, the harvesting tool, beer kegs and
// mugs. All of them work on the squares a player may treat as his house, and the server
// setting disable_housing switches most of them off.
#include "actions/houses_workshops.h"
#include "actions/item_use_behaviours.h"
#include "common/config.h"
#include "common/data/crops.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "services/crops_books_treasure.h"
#include "services/house_squares.h"
#include "services/inventory.h"
#include "services/keg_services.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {


// Each handler takes one ItemUse, tests the square and the housing switch, then either sends a
// refusal or changes the tiles, crops or kegs. Every handler here answers USE_TAKES_TURN, so a
// refusal costs the turn as well. When tiles, seeds, kegs and mugs are used, items change hands
// only after the change to the world has succeeded, so a refusal leaves the inventory as it was.
// Planting and placing a keg then look the player up again by id before everyone's view is
// refreshed.
constexpr const char* HOUSING_DISABLED = "Housing disabled on this server!";
constexpr const char* NOT_YOUR_HOUSE = "M You may only terraform on tiles marked as yours (eg: in your house)!";

bool housing_disabled() { return server_config.is_true("disable_housing"); }

void say(int id, const char* text) { send_message(id, text); }

// Splits the tile number into its remainder and quotient by 16, so tile 37 becomes the fields 5
// and 2. The number must not be negative; both callers rule out -1 first.
Item tile_item_of(int tile) { return make_code(BASE_TILE_ITEM, tile % 16, tile / 16, 0); }

// Gives -1 when the level is not loaded, so a caller has to test for a negative answer before
// treating it as a tile.
int tile_at(const ItemUse& use) {
  const SMap* map = get_loaded_map(use.level);
  return map ? map->get_tile(use.x, use.y) : -1;
}

}  // namespace

int use_tile_remover(const ItemUse& use) {
  if (!player_may_use_house_square(use.id, use.x, use.y)) {
    net.sckSend(use.id, NOT_YOUR_HOUSE);
  } else if (housing_disabled()) {
    say(use.id, HOUSING_DISABLED);
  } else {
    // Read before the square is blanked, because the item handed back is built from the old
    // number.
    const int old_tile = tile_at(use);
    if (old_tile == TILE_BLANK) {
      net.sckSend(use.id, "M You cannot get that tile!");
    } else if (old_tile < 0 || set_and_send_new_tile(use.x, use.y, use.level, TILE_BLANK) != 0) {
      // Reached when the level is not loaded, in which case the edit is not even tried, or when
      // the edit answers non-zero. No tile item is given in either case.
      net.sckSend(use.id, "M Tile NOT removed!");
    } else {
      net.sckSend(use.id, "M Tile removed!");
      give_item(use.id, tile_item_of(old_tile), 1, false);
    }
  }
  return USE_TAKES_TURN;
}

namespace {

void lay_tile(const ItemUse& use) {
  if (!player_may_use_house_square(use.id, use.x, use.y)) {
    net.sckSend(use.id, is_single_player() ? "M You can't use that here." : NOT_YOUR_HOUSE);
    return;
  }
  if (housing_disabled()) return say(use.id, HOUSING_DISABLED);
  // A growing plant blocks the new tile; use_seed keeps the other half of this rule by planting on
  // blank tiles only.
  if (crops.has_plant_at(use.x, use.y, use.level)) return say(use.id, "Not where a plant is growing!");
  const int old_tile = tile_at(use);
  // The old tile is fetched first because the edit overwrites it, and a negative one stops the
  // edit from running.
  if (old_tile < 0 || set_and_send_new_tile(use.x, use.y, use.level, get_tile_num(use.item)) != 0) {
    net.sckSend(use.id, "M Tile NOT set!");
    return;
  }
  net.sckSend(use.id, "M Tile set!");
  // Comes after the edit has succeeded, so each refusal above leaves the tile item with the
  // player.
  use_up_unless_dm(use.id, use.item);
  // Tiles are swapped, never lost: what lay there comes back as an item.
  if (old_tile != TILE_BLANK) give_item(use.id, tile_item_of(old_tile), 1, false);
}

}  // namespace

int use_tile_item(const ItemUse& use) {
  // A blessed tile gives a container its look instead of flooring a square.
  if (is_blessed(use.item))
    set_container_look(use);
  else
    lay_tile(use);
  return USE_TAKES_TURN;
}

int use_seed(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  const SMap* map = get_loaded_map(use.level);
  // With no player or no loaded level there is no message, yet the turn is still spent.
  if (!p || !map) return USE_TAKES_TURN;
  if (housing_disabled()) {
    say(use.id, HOUSING_DISABLED);
  } else if (map->get_tile(use.x, use.y) != TILE_BLANK) {
    say(use.id, "Seeds and spores may only be planted in dirt!");
  } else if (crops.has_plant_at(use.x, use.y, use.level)) {
    say(use.id, "There is already something planted here!");
  } else if (!player_may_use_house_square(use.id, use.x, use.y)) {
    say(use.id, "Seeds and spores may only be planted in your house.");
  } else if (use.level < FIRST_INSTANCE_LEVEL &&
             crops.plant(p->account_name, get_modifier(use.item), use.x, use.y, use.level, map->get_vis() == 0) == 0) {
    // The planting itself ran inside the condition above, where 0 means success, so the seed is
    // used up only for a plant that exists.
    say(use.id, "Seed planted!");
    use_up_unless_dm(use.id, use.item);
    // The player is looked up by id again instead of reusing p, and the refresh is skipped if he
    // is no longer in the game.
    if (Player* after = in_game_player(use.id)) update_everyones_fov(after, -1, -1, -1);
  } else {
    // Levels from FIRST_INSTANCE_LEVEL upwards land here without a planting attempt, as does a
    // planting that answered non-zero. The seed is kept.
    say(use.id, "Not here!");
  }
  return USE_TAKES_TURN;
}

int use_watering(const ItemUse& use) {
  // The plant is watered even where housing is switched off; only the answer differs.
  const bool watered = crops.water(use.x, use.y, use.level) == 0;
  if (housing_disabled())
    say(use.id, HOUSING_DISABLED);
  else
    say(use.id, watered ? "Plant watered." : "The ground gets wet!");
  // Reached on every path, so wetting bare ground costs as much as watering a plant.
  use_up_unless_dm(use.id, use.item);
  return USE_TAKES_TURN;
}

int use_harvesting_tool(const ItemUse& use) {
  if (housing_disabled())
    say(use.id, HOUSING_DISABLED);
  else
    harvest_crop(use.id, use.x, use.y, use.level, true);
  return USE_TAKES_TURN;
}

int use_beer_keg(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  if (!p) return USE_TAKES_TURN;
  const Item yeast(BASE_BREWERS_YEAST);
  if (housing_disabled()) {
    say(use.id, HOUSING_DISABLED);
  } else if (!player_may_use_house_square(use.id, use.x, use.y)) {
    say(use.id, "You can only place that in your home!");
  } else if (get_player_item_qty(use.id, yeast) < 1) {
    say(use.id, "Requires brewers' yeast in inventory.");
  } else if (keg_services.add(p->account_name, get_modifier(use.item), use.x, use.y, p->map_level)) {
    // A non-zero answer from add means no keg was placed, so both the keg item and the yeast stay
    // with the player.
    say(use.id, "There is already a keg here.");
  } else {
    // A dungeon master still needs yeast in his inventory to get this far, but neither item is
    // taken from him.
    if (!p->is_dm()) {
      remove_item(use.id, use.item, 1, false);
      remove_item(use.id, yeast, 1, false);
    }
    if (Player* after = in_game_player(use.id)) update_everyones_fov(after, -1, -1, -1);
    say(use.id, "Beer keg created. Now you just have to wait for it to ferment.");
  }
  return USE_TAKES_TURN;
}

int use_mug(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  if (!p) return USE_TAKES_TURN;
  // Fetched before serving so that a failed serve can be explained from the keg's state.
  const std::optional<KegState> keg = keg_services.find(use.x, use.y, p->map_level);
  if (housing_disabled()) {
    say(use.id, HOUSING_DISABLED);
    return USE_TAKES_TURN;
  }
  if (!keg) {
    say(use.id, "Must be used on a beer keg.");
    return USE_TAKES_TURN;
  }
  Item drink;
  // Fills in drink on success. On failure the mug is kept, and the ready flag read earlier tells
  // an empty keg from a fermenting one.
  if (!keg_services.serve(use.x, use.y, p->map_level, drink)) {
    say(use.id, keg->ready ? "This keg is empty!" : "The beer in this keg is still fermenting.");
    return USE_TAKES_TURN;
  }
  // The mug goes into the drink, a dungeon master's too.
  remove_item(use.id, use.item, 1, false);
  // The mug's curse passes to the drink, and it has to be set before the drink is handed over.
  if (is_cursed(use.item)) set_as_cursed(drink);
  give_item(use.id, drink, 1, false);
  return USE_TAKES_TURN;
}
