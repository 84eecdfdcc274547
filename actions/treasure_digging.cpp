// Treasure maps and the shovel: a map buries a marker somewhere on the continent and tells
// the player roughly where; the shovel digs a marker up as a treasure chest, now and then
// inside a fresh cavern or under the eyes of an ambush.
#include <algorithm>
#include <string>

#include "actions/item_use_behaviours.h"
#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "services/crops_books_treasure.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int MARKER_LIFE = 30;  // minutes of game_time an unfound marker lies
constexpr int MIN_BLUR = 2, MAX_BLUR = 9;
constexpr int NEAR_MARKER = 2;
constexpr int CAVERN_CHANCE = 33;

int cartography() { return common_config.get_int("skill_SK_CARTOGRAPHY"); }
int continent_level() { return server_config.get_int("continent_level"); }

// The continent, loaded when it is not; null when there is none or it cannot be loaded
// (then no map can be decoded).
SMap* continent(int number) {
  if (number < 0) return nullptr;
  if (!get_loaded_map(number)) load_map(number, true, -1);
  return get_loaded_map(number);
}

// The cranky family that comes for a chest dug up on the player's square: at least two.
void ambush(int id, int x, int y, int level, int grade) {
  const int code = static_cast<int>(server_config.get_hex("bcode_ambush_digging"));
  net.sckSend(id, "M A family of cranky %ss descend upon you and your newfound loot!",
              monsters.get_name_from_code(code, false).c_str());
  // Tries are counted, not creatures made, so a spawn that fails still ends the loop.
  int tries = 0, wanted = 0;
  do {
    spawn_monster(code, x, y, level, false);
    ++tries;
    wanted = int_rand(grade / 2) + 2;
  } while (tries < wanted);
  update_everyones_fov(level);
}

// The chest of a dug-up marker: in a new cavern one time in three, else on the square.
void unearth(int id, int x, int y, int level, int grade) {
  const int mobs = std::max(0, script_get_rand_cave_mobs(grade));
  if (!in_game_player(id)) return;
  if (int_rand(100) < CAVERN_CHANCE) {
    const int cave = load_temp_map(id, level, x, y, mobs, 1, true, "32,150", "33,36,39,42,176,52,45", -1,
                                   "underground_cavern", "");
    if (cave >= 0) {
      const SMap* made = get_loaded_map(cave);
      if (made && made->on_map(made->endx, made->endy))
        add_buried_treasure_chest(made->endx, made->endy, cave, grade);
      else
        add_buried_treasure_chest(x, y, level, grade);
      net.sckSend(id, "M You discover an underground cavern!");
      return;
    }
  }
  add_buried_treasure_chest(x, y, level, grade);
  net.sckSend(id, "M You unearth a chest!");
  if (int_rand(10) + 2 < grade) ambush(id, x, y, level, grade);
}

}  // namespace

int use_treasure_map(const ItemUse& use) {
  const int number = continent_level();
  if (number < 0) return USE_NO_TURN;
  const float skill = player_table[use.id].get_skill(cartography());
  const int grade = get_modifier(use.item);
  if (static_cast<float>(grade) > skill * 15.0f / 100.0f) {
    net.sckSend(use.id, "M This map is too difficult for you to decode!");
    return USE_NO_TURN;
  }
  SMap* land = continent(number);
  // Loading runs the level's script, which may have taken the player away.
  if (!land || !in_game_player(use.id)) return USE_NO_TURN;
  int tx = 0, ty = 0;
  if (!is_cursed(use.item) && land->get_free_rand_xy(tx, ty, Mover::walker, OrePiles::allowed) == 0) {
    land->destroy_pile(tx, ty);
    land->add_item(tx, ty, 1, make_code(BASE_TREASURE_MARKER, 0, 0, grade), true, game_time + MARKER_LIFE, "");
  } else {
    tx = int_rand(land->width);
    ty = int_rand(land->height);
  }
  const int blur = std::clamp(grade - static_cast<int>(skill) * 15 / 100, MIN_BLUR, MAX_BLUR);
  tx += int_rand(2 * blur) - blur;
  ty += int_rand(2 * blur) - blur;
  ty = std::clamp(ty, 0, land->height - 1);
  land->wrap_x(tx);
  net.sckSend(use.id,
              "M You decode the map and determine that the buried treasure may be found at approximately %d' %d\" "
              "on the continent!",
              tx, ty);
  remove_item(use.id, use.item, 1, false);
  return USE_TAKES_TURN;
}

int use_shovel(const ItemUse& use) {
  SMap* map = get_loaded_map(use.level);
  if (!map) return USE_NO_TURN;
  if (map->is_wet(use.x, use.y)) {
    net.sckSend(use.id, "M Not here!");
    return USE_NO_TURN;
  }
  const Item top = map->get_item_code(use.x, use.y);
  if (is_cursed(use.item) || top.intVal() == -1 || get_base_code(top) != BASE_TREASURE_MARKER) {
    if (use.level == continent_level() && map->find_item_code_near(BASE_TREASURE_MARKER, use.x, use.y, NEAR_MARKER) &&
        int_rand(50) != 0) {
      net.sckSend(use.id, "M You dig for a while and sense that the treasure is close!");
    } else {
      Item shovel = use.item;
      script_dig(use.id, use.x, use.y, use.level, shovel);
    }
  } else {
    map->remove_item(use.x, use.y);
    unearth(use.id, use.x, use.y, use.level, get_modifier(top));
  }
  if (in_game_player(use.id)) bump_skill(use.id, cartography(), -1.0f, -1.0f, 0);
  return USE_TAKES_TURN;
}
