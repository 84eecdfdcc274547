// Items that move the player: the grappling hook, the town portal scroll and the dungeon
// rune.
#include <cctype>
#include <string>

#include "actions/item_use_behaviours.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/event_types.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/square_moves.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/jail.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// Indexed by the value get_direction returns, so the order must match the DIR_ constants; climb
// skips DIR_NONE.
constexpr const char* kDirectionNames[] = {"none",      "north", "northeast", "east",     "southeast",
                                           "south",     "southwest", "west",  "northwest"};

// The game that spells climbing with a 'k'.
bool klimbing() { return common_config.get("game_name") == "ZYT"; }

// One point more than maximum health, so the damage exceeds even a full health bar. It still goes
// through damage_player, which gets the cause.
void kill_outright(int id, Player& p, const char* cause) {
  damage_player(id, p.get_hp_max() + 1, ATTACKER_ENVIRONMENT, 0, cause, 0, 0);
}

// The direction is taken before the move, because afterwards p.x and p.y may already be the new
// square. The player is then looked up again by id, as the move may have removed him.
void climb(int id, Player& p, int x, int y) {
  const int d = get_direction(p.x, p.y, x, y);
  send_player_to_xy(id, x, y, false);
  if (Player* moved = in_game_player(id)) update_everyones_fov(moved, -1, -1, -1);
  // The format holds %c followed by "limb", so the letter passed in yields "Climb" or "Klimb". The
  // bounds check keeps an unexpected direction from indexing past the names.
  if (d > DIR_NONE && d < static_cast<int>(std::size(kDirectionNames)))
    net.sckSend(id, "M %climb %s", klimbing() ? 'K' : 'C', kDirectionNames[d]);
}

// A cursed hook strangles the living whatever their load; the undead go on to the ordinary fall
// and its dice damage.
void fall(int id, Player& p, bool cursed_hook, bool encumbered) {
  if (cursed_hook && !p.undead()) {
    net.sckSend(id, "M You slip, the grapple rope wraps around your neck and you are strangled!");
    kill_outright(id, p, "a_cursed_grappling_hook");
    return;
  }
  net.sckSend(id, encumbered ? "M You fell - encumbered!" : "M You fell!");
  damage_player(id, xdy(6, 5), ATTACKER_ENVIRONMENT, 0, "a_mountain", 0, 0);
}

void send_recall_event(int level, int id, int x, int y) {
  send_event(level, id, x, y, EVENT_MAGIC, spells.get_spell_id(server_config.get("spell_recall")), -1, -1);
}

}  // namespace

// Only a missing map or a square that is no mountain leaves the turn unspent; later refusals,
// falls and climbs all cost it.
int use_grappling_hook(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  if (!p) return USE_TAKES_TURN;
  const bool encumbered = p->is_encumbered(player_inventories[use.id].total_weight);
  const SMap* map = get_loaded_map(use.level);
  if (!map || !map->is_mountain(use.x, use.y)) {
    net.sckSend(use.id, "M You can't use that here - try a mountain.");
    return USE_NO_TURN;
  }
  // With PERMADEATH a floating player is merely refused; otherwise the attempt kills him.
  if (p->get_health(HN_FLOATING) != 0) {
    if (PERMADEATH) {
      net.sckSend(use.id, "M You can only %climb when on foot!", klimbing() ? 'k' : 'c');
    } else {
      net.sckSend(use.id, "M You fell off the mountain and drowned!");
      kill_outright(use.id, *p, "a_mountain");
      script_check_achievement(use.id, "kybapass");
    }
    return USE_TAKES_TURN;
  }
  if (p->get_health(HN_MOUNTED) != 0) {
    net.sckSend(use.id, "M Not while mounted!");
    return USE_TAKES_TURN;
  }
  // Climbing needs all three: a roll other than 0 out of five, an uncursed hook and a bearable
  // load. Failing one of them leads to fall.
  if (int_rand(5) != 0 && !is_cursed(use.item) && !encumbered)
    climb(use.id, *p, use.x, use.y);
  else
    fall(use.id, *p, is_cursed(use.item), encumbered);
  return USE_TAKES_TURN;
}

int use_town_portal_scroll(const ItemUse& use) {
  if (refuse_in_jail(use.id)) return USE_TAKES_TURN;
  // The scroll is spent only when a portal was created, so a failed attempt costs the turn but not
  // the scroll.
  if (create_town_portal(use.id, use.x, use.y, use.level, is_cursed(use.item))) use_up_unless_dm(use.id, use.item, true);
  return USE_TAKES_TURN;
}

int use_dungeon_rune(const ItemUse& use) {
  // A prisoner is held wherever in the cell he stands; a visitor only on the jail's square.
  if (refuse_in_jail(use.id)) return USE_TAKES_TURN;
  // The rune's modifier is the number of the level it leads to.
  const int target = get_modifier(use.item);
  load_map(target, true, -1);
  SMap* to = get_loaded_map(target);
  // Looked up only after load_map, since loading can run a level script that takes the player out
  // of the game.
  Player* p = in_game_player(use.id);
  if (!p) return USE_TAKES_TURN;
  if (!to) {
    send_message(use.id, "Dungeon rune failed!");
    return USE_TAKES_TURN;
  }
  const SMap* here = get_loaded_map(p->map_level);
  if (here && here->get_feat_typ(p->x, p->y) == FEATURE_JAIL) {
    net.sckSend(use.id, "M You cannot use that here!");
    return USE_TAKES_TURN;
  }
  int x = 0, y = 0;
  // Both searches return 0 on success and fill x and y. A rune for level 5 first looks there for a
  // level change whose value is 4, then settles for a random walkable square; if neither exists
  // the player stays put.
  if (to->get_xy_for_feature(LV_CHANGE, target - 1, x, y) == 0) {
    send_message(use.id, "You feel yourself being wrenched to another level ...");
  } else if (to->get_free_rand_xy(x, y, Mover::walker, OrePiles::allowed) == 0) {
    send_message(use.id, "You feel yourself being wrenched randomly to another level ...");
  } else {
    send_message(use.id, "Dungeon rune failed miserably!");
    return USE_TAKES_TURN;
  }
  const int old_level = p->map_level, old_x = p->x, old_y = p->y;
  // One recall event marks the square he leaves, sent before the move, and a second marks the
  // arrival square on the target level.
  send_recall_event(old_level, use.id, old_x, old_y);
  send_player_to_xyz(use.id, x, y, target);
  send_recall_event(target, use.id, x, y);
  return USE_TAKES_TURN;
}
