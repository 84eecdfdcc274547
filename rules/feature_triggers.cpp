// What the feature of a square does to a player about to step onto it: tickets and locked
// doors that stop him, teleporters, trapdoors and portals that send him elsewhere, and
// the features that act on him where he stands (messages, darkness, traps, step plates,
// quest goals, jail squares, the flag bases).
#include <string>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/experience.h"
#include "rules/monster_ai.h"
#include "rules/square_moves.h"
#include "services/crops_books_treasure.h"
#include "services/ctf_services.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/quest_services.h"
#include "services/script_hooks.h"
#include "services/server_calls.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "world/view/view_services.h"

namespace {

constexpr int RED_TEAM = 1, BLUE_TEAM = 2;
constexpr int PUBLIC_PORTAL = -1;
constexpr int MESSAGE_IS_BOOK = 2, MESSAGE_IS_POPUP = 1;

// A copy of the square's feature as this call read it: what the call sets off may change
// the map's own.
MapFeature read_feature(const SMap& map, int x, int y) {
  const MapFeature* mf = map.on_map(x, y) ? map.features.at(x, y) : nullptr;
  return mf ? *mf : MapFeature{};
}

bool begins_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void tell(int id, char colour, const std::string& text) { net.sckSend(id, "M %c%s", colour, text.c_str()); }

// The flag base of that value lies on the level and holds that flag at the top of its pile.
bool flag_lies_on_base(const SMap& map, int base_value, uint32_t flag) {
  int bx = 0, by = 0;
  return map.get_xy_for_feature(FEATURE_FLAG, base_value, bx, by) == 0 && map.get_item_code(bx, by).code == flag;
}

// A flag carrier of the right team reaching his own base while his own flag is home.
void capture_the_flag(int id, const SMap& map, int x, int y) {
  if (map.get_feat_typ(x, y) != FEATURE_FLAG) return;
  const int base = map.get_feat_val(x, y);
  if (base != RED_TEAM && base != BLUE_TEAM) return;
  const int team = view_services.ctf_team(id);
  const uint32_t carried = base == RED_TEAM ? BASE_BLUE_FLAG : BASE_RED_FLAG;
  const uint32_t own = base == RED_TEAM ? BASE_RED_FLAG : BASE_BLUE_FLAG;
  if (team != base || get_player_item_qty(id, Item(static_cast<int32_t>(carried))) <= 0) return;
  int rx = 0, ry = 0, bx = 0, by = 0;
  if (map.get_xy_for_feature(FEATURE_FLAG, RED_TEAM, rx, ry) != 0 ||
      map.get_xy_for_feature(FEATURE_FLAG, BLUE_TEAM, bx, by) != 0 || !flag_lies_on_base(map, base, own))
    return;
  const int level = map.level;
  const Item flag(static_cast<int32_t>(carried));
  remove_item(id, flag, 999, true);
  server_msg(base == RED_TEAM ? "The red team has successfully captured the blue flag!"
                              : "The blue team has successfully captured the red flag!",
             COLOUR_FLAG_CAPTURED, level);
  // The captured flag goes home to its own base.
  if (SMap* m = get_loaded_map(level)) {
    if (base == RED_TEAM)
      m->add_item(bx, by, 1, flag, false, 0, "");
    else
      m->add_item(rx, ry, 1, flag, false, 0, "");
  }
  ctf_services.add_point(id);
  ctf_services.send_scoreboard(level);
}

int trap(int id, SMap& map, int x, int y, const MapFeature& f) {
  // The skill rules may run scripts: nothing of the level is read after them.
  Player& p = player_table[id];
  const int skill = common_config.is_true("combined_security") ? common_config.get_int("skill_SK_LOCKPICKING")
                                                                : common_config.get_int("skill_SK_TRAPS");
  // The dice are the destination fields; a pair outside the level is no dice at all.
  const bool dice = map.on_map(f.dest_x, f.dest_y);
  // Sprung at most once, avoided or not.
  map.set_feat_val(x, y, 0);
  bump_skill(id, skill, -1.0f, -1.0f, 0);
  const int r = int_rand(100);
  if (p.get_skill(skill) > static_cast<float>(r)) {
    net.sckSend(id, "M %s", "Trap avoided!");
    return TRIGGER_NOTHING;
  }
  const int damage = dice ? xdy(f.dest_x, f.dest_y) : 0;
  if (!f.text.empty()) tell(id, COLOUR_DEFAULT, f.text);
  damage_player(id, damage, ATTACKER_NONE, 0, "a_trap", 0, 0);
  return TRIGGER_TRAP;
}

int step_plate(int id, int x, int y, int level, const MapFeature& f) {
  const Player before = player_table[id];
  if (f.text.empty()) {
    // A plate without a script switches the feature it names.
    if (const SMap* map = get_loaded_map(level); map && map->on_map(f.dest_x, f.dest_y)) {
      reset_trigger(f.dest_x, f.dest_y, level, -1);
      update_everyones_fov(f.dest_x, f.dest_y, level);
    }
  } else {
    script_call_named4(f.text, id, x, y, level);
  }
  const Player* p = in_game_player(id);
  const bool moved = p && (p->x != before.x || p->y != before.y || p->map_level != before.map_level);
  return moved ? TRIGGER_MOVED : TRIGGER_STEP_PLATE;
}

int quest_goal(int id, const MapFeature& f) {
  const std::optional<QuestFacts> q = quest_services.find(f.val);
  if (!q || q->goal != QuestGoalType::Goto) return TRIGGER_NOTHING;
  const bool holds_required = !q->required_item.isValid() || get_player_item_qty(id, q->required_item) > 0;
  const bool started = get_player_item_qty(id, make_start_token(f.val)) > 0;
  const bool qualifies = (q->start_text.empty() && holds_required) || started;
  const bool counts = q->repeatable || get_player_item_qty(id, make_token(f.val)) <= 0;
  if (!qualifies || !counts) return TRIGGER_NOTHING;
  if (!q->completion_text.empty()) tell(id, COLOUR_QUEST, q->completion_text);
  quest_services.complete(f.val, id);
  return TRIGGER_QUEST;
}

// The features that act on the player where he stands, each with its own value, text,
// item and destination.
int act_on_square(int id, int x, int y) {
  Player* p = in_game_player(id);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map) return TRIGGER_NOTHING;
  const int level = p->map_level;
  const MapFeature f = read_feature(*map, x, y);
  switch (f.typ) {
    case TRIG_MESS:
      if (f.val == MESSAGE_IS_BOOK)
        read_book(id, f.item);
      else if (f.val == MESSAGE_IS_POPUP)
        net.sckSend(id, "P %s", f.text.c_str());
      else
        tell(id, COLOUR_DEFAULT, f.text);
      return TRIGGER_NOTHING;
    case FEATURE_JAIL:
      return TRIGGER_JAIL;
    case TRIG_DARK:
      if (p->get_torch() != 0) {
        p->extinguish_torch();
        net.sckSend(id, "M %s", "Your light has been extinguished!");
        sync_all(id);
        return TRIGGER_DARKNESS;
      }
      break;
    case TRIG_TRAP:
      if (f.val != 0) return trap(id, *map, x, y, f);
      return TRIGGER_NOTHING;
    case TRIG_STEP_SCRIPT:
      if (f.val != 0) return step_plate(id, x, y, level, f);
      return TRIGGER_NOTHING;
    case QUEST_END:
      return quest_goal(id, f);
    default:
      break;
  }
  capture_the_flag(id, *map, x, y);
  return TRIGGER_NOTHING;
}

// A teleporter, or a trapdoor under a player who is not flying.
int fall_or_teleport(int id, int x, int y, const MapFeature& f) {
  Player& p = player_table[id];
  const int level = p.map_level;
  const SMap* map = get_loaded_map(level);
  const bool other_level = f.typ == TRIG_TRAPDOOR && f.val > 0;
  if (!other_level && (!map || !map->on_map(f.dest_x, f.dest_y))) {
    writelog("feature %d at %d,%d of level %d leads off the level (%d,%d)", f.typ, x, y, level, f.dest_x, f.dest_y);
    return TRIGGER_NOTHING;
  }
  if (other_level) {
    send_player_to_xyz(id, f.dest_x, f.dest_y, f.val);
  } else {
    send_player_to_xy(id, f.dest_x, f.dest_y, true);
    if (Player* moved = in_game_player(id)) compute_and_send_fov(moved, 0, 0, 0);
  }
  Player* after = in_game_player(id);
  if (!after) return f.typ;
  if (f.typ == TRIG_TELE) {
    if (!f.text.empty()) {
      if (f.text[0] != ':') tell(id, COLOUR_DEFAULT, f.text);
    } else if (f.item.intVal() != HIDDEN_TELEPORTER) {
      net.sckSend(id, "M Teleported!");
    }
    set_pursuers_exit(id, x, y, level, after->direction);
  } else if (!f.text.empty()) {
    tell(id, COLOUR_DEFAULT, f.text);
  } else {
    net.sckSend(id, "M You fell through a trapdoor!");
    damage_player(id, xdy(1, 6), ATTACKER_NONE, 0, "a_trap", 0, 0);
  }
  // Where he landed on this level, that square's own feature acts on him.
  after = in_game_player(id);
  if (after && after->hp > 0 && !other_level && after->map_level == level) act_on_square(id, after->x, after->y);
  return f.typ;
}

void close_single_use_portal(int id, SMap& map, int x, int y, const MapFeature& f) {
  const int level = map.level;
  map.del_feat(x, y);
  --map.portal_count;
  send_event(level, id, x, y, EVENT_PORTAL_DOWN, 0, -1, -1);
  SMap* far = get_loaded_map(f.val);
  if (far && far->get_feat_typ(f.dest_x, f.dest_y) == TRIG_PORTAL) {
    far->del_feat(f.dest_x, f.dest_y);
    --far->portal_count;
    send_event(f.val, id, f.dest_x, f.dest_y, EVENT_PORTAL_DOWN, 0, -1, -1);
  }
}

int portal(int id, int x, int y, const MapFeature& f) {
  Player* p = &player_table[id];
  const int level = p->map_level;
  const int owner = f.item.intVal();
  const bool player_made = owner >= 0 && owner <= LAST_PLAYER_SLOT;
  if (!p->dm && player_made && owner != id && !same_party(id, owner)) {
    net.sckSend(id, "M This portal is not for you to use!");
    return TRIGGER_NOTHING;
  }
  // Around midnight a player's own portal leads to the midnight level.
  const int midnight = server_config.get_int("midnight_tp");
  if (midnight >= 0 && midnight < num_levels && is_midnight() && owner == id) {
    if (!get_loaded_map(midnight)) load_map(midnight, true, -1);
    if (!in_game_player(id)) return TRIGGER_NOTHING;
    if (get_loaded_map(midnight)) {
      send_player_to_xyz(id, -1, -1, midnight);
      return TRIGGER_PORTAL;
    }
  }
  const bool scripted = begins_with(f.text, "script_");
  if (scripted && script_call_named4(f.text, id, x, y, level) != 0) return TRIGGER_NOTHING;
  p = in_game_player(id);
  SMap* map = p && p->map_level == level ? get_loaded_map(level) : nullptr;
  if (!map) return TRIGGER_NOTHING;
  set_pursuers_exit(id, x, y, level, p->direction);
  if (!scripted && owner == PUBLIC_PORTAL && !f.text.empty() && f.text[0] != ':' && !begins_with(f.text, "spawner"))
    tell(id, COLOUR_DEFAULT, f.text);
  if (owner == id && f.text == "1") close_single_use_portal(id, *map, x, y, f);
  do_terrain_effects(id, x, y, level, true);
  if (Player* stepped = in_game_player(id)) stepped->cooloffs[CO_MOVEMENT] = 3;
  const std::string change = "^f " + std::to_string(f.val) + " " + std::to_string(f.dest_x) + " " +
                             std::to_string(f.dest_y);
  server_calls.process_packet(id, change, true);
  return TRIGGER_PORTAL;
}

}  // namespace

int trigger_feature(int id, int x, int y) {
  Player* p = in_game_player(id);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map || !map->on_map(x, y)) return TRIGGER_NOTHING;
  const MapFeature f = read_feature(*map, x, y);
  if (f.typ == FEATURE_NONE) return TRIGGER_NOTHING;

  if (f.typ == TRIG_TICKET && f.item.intVal() != 0) {
    if (get_player_item_qty(id, f.item) <= 0) {
      net.sckSend(id, "M You need the %s to get past!", wl.get_full_name(f.item).c_str());
      return TRIGGER_BARRED;
    }
    remove_item(id, f.item, 1, false);
  }
  const bool ghost = p->hp < 1;
  if (ghost && f.typ == TRIG_LOCK_NOPICK && f.val != 0) {
    net.sckSend(id, "M Not even your ghostly form can pass through this door!");
    return TRIGGER_LOCKED;
  }
  if (map->feature_is_lock(x, y, true)) {
    net.sckSend(id, "M Locked!");
    return TRIGGER_LOCKED;
  }
  if (f.typ == TRIG_BARRIER && f.val != 0) return TRIGGER_BARRED;
  if (ghost) return f.typ == FEATURE_JAIL ? TRIGGER_JAIL : TRIGGER_NOTHING;

  if (f.typ == TRIG_TELE || (f.typ == TRIG_TRAPDOOR && p->get_health(HN_FLYING) == 0)) {
    const int r = fall_or_teleport(id, x, y, f);
    if (r != TRIGGER_NOTHING) return r;
  } else if (f.typ == TRIG_PORTAL) {
    return portal(id, x, y, f);
  }
  return act_on_square(id, x, y);
}
