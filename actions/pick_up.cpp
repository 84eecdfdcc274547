// Picking items up from the ground: the request lines "g" and "h", the pile pick-up the
// dispatcher's "G" runs square by square, and the rights that decide who may take what.
#include "actions/pick_up.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "common/strings.h"
#include "services/events.h"
#include "services/house_squares.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/quest_services.h"
#include "services/script_hooks.h"
#include "services/talk_services.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "world/view/view_services.h"

namespace {

constexpr int WITNESS_RANGE = 3;
// A list of choices goes out in blocks a little over this long, and stops at this many.
constexpr size_t CHOICE_BLOCK = 1000;
constexpr int MAX_CHOICES = 2000;
constexpr const char* CANNOT = "You cannot pick that up!";

// The fields of a "g" line.
struct PickRequest {
  int x = 0, y = 0, level = 0, fourth = 0;
};

bool read_pick_request(const std::string& line, PickRequest& r) {
  LineScan scan(line);
  return scan.lit('g') && scan.number(r.x) && scan.number(r.y) && scan.number(r.level) && scan.number(r.fourth);
}

bool is_flag(const Item& item) { return item.code == BASE_RED_FLAG || item.code == BASE_BLUE_FLAG; }

bool is_quest_owner(const std::string& owner) { return owner.rfind(QUEST_OWNER, 0) == 0; }

bool own_house_square(const SMap& map, int x, int y, const Player& p) {
  return map.feature_is_hook(x, y) && map.get_feat_text(x, y) == p.account_name;
}

bool pack_is_full(int id, const Player& p, const Item& item) {
  const ItemList& list = player_inventories[id];
  return list.count_visible() >= common_config.get_int("max_inventory") && !p.dm && list.get_qty(item) == 0;
}

// The nearest good creature within three squares that can see (x, y); -1 when none.
int find_witness(int x, int y, int level) {
  return find_npc(x, y, level, MON_MONSTER, ALIGN_GOOD, WITNESS_RANGE, NpcSearch::matching, -1);
}

// A permanent good character who saw the player take something says so to everyone near.
void witness_remark(int witness_id, const Player& p, const Item& item) {
  if (witness_id < 0 || p.dm) return;
  Monster* w = get_monster_ptr(witness_id);
  if (!w || w->clone || w->container || w->get_align() != ALIGN_GOOD || w->time_alive >= 0) return;
  const std::string name = w->named && !w->name.empty() ? rm_us2(w->name)
                                                         : capitalise_first_letter(rm_us2(monsters.get_name(w, true)));
  talk_services.npc_reply(-1, sprintf_to_string("%s notices %s take the %s!::", name.c_str(), p.name.c_str(),
                                       wl.get_full_name(item).c_str()),
                 w);
}

void make_visible_again(int id, Player& p) {
  if (p.get_health(HN_INVISIBLE) <= 0) return;
  p.set_health(HN_INVISIBLE, 0);
  sync_health(id);
}

// A flag of capture the flag on the square. False when the pick-up ends here (the
// player's own flag goes back to its base), true when it goes on.
bool handle_flag(int id, Player& p, SMap& map, const PickRequest& r, const Item& flag) {
  const int team = view_services.ctf_team(id);
  if (team == 0 && !p.dm) {
    net.sckSend(id, "M %s", CANNOT);
    return false;
  }
  const bool red = flag.code == BASE_RED_FLAG;
  const bool own = (red && team == 1) || (!red && team == 2);
  const bool enemy = (red && team == 2) || (!red && team == 1);
  const char* colour = red ? "red" : "blue";
  if (own) {
    int bx = 0, by = 0;
    if (map.get_xy_for_feature(FEATURE_FLAG, team, bx, by) != 0 || (bx == r.x && by == r.y)) {
      net.sckSend(id, "M %s", CANNOT);
      return false;
    }
    map.removeitm(r.x, r.y, nullptr, nullptr, nullptr);
    map.destroy_pile(bx, by);
    map.add_item(bx, by, 1, flag, false, 0, "");
    server_msg(sprintf_to_string("The %s flag has been returned!", colour), COLOUR_FLAG_RETURNED, r.level);
    update_everyones_fov(r.level);
    return false;
  }
  if (enemy) server_msg(sprintf_to_string("The %s flag has been stolen!", colour), COLOUR_FLAG_STOLEN, r.level);
  return true;
}

// What the pick-up refuses before touching the pile when the player asked for one item.
bool refused_before_pile(int id, const Player& p, const SMap& map, const PickRequest& r) {
  const MapItem* top = map.get_item_ptr(r.x, r.y);
  if (!map.feature_is_hook(r.x, r.y) && !p.dm && top) {
    const char type = wl.get_type(top->code);
    if (type == ITEM_FURNISHING || type == ITEM_IMMOVABLE || top->furniture) {
      net.sckSend(id, "M %s", CANNOT);
      return true;
    }
  }
  if (!top || wl.get_type(top->code) == ITEM_PSEUDO) {
    net.sckSend(id, "M %s", "Nothing there!");
    return true;
  }
  return false;
}

// A quest item: every player on the quest may take one copy, and the item stays.
void take_quest_copy(int id, Player& p, const MapItem& top) {
  const int quest = quest_of_owner(top.owner);
  if (quest < 0) return;
  const ItemList& list = player_inventories[id];
  if (list.get_qty(make_start_token(static_cast<int>(quest))) == 0) {
    net.sckSend(id, "M %s (%s)", CANNOT, "You are not on this quest!");
    return;
  }
  if (list.holds_carried_or_banked(top.code)) {
    net.sckSend(id, "M You already have that quest item!");
    return;
  }
  const std::optional<QuestFacts> q = quest_services.find(static_cast<int>(quest));
  if (!q) {
    writelog("pick_up_item: %s found quest item %s of quest %x, which is not loaded", p.name.c_str(),
             top.code.str().c_str(), quest);
    return;
  }
  const Item copy = top.code;
  give_item(id, copy, 1, false);
  net.sckSend(id, "M %cQuest complete! You should return to %s for your reward.", COLOUR_QUEST, q->giver.c_str());
  p.picked_up_items = true;
  // The item stays for the others on the quest; his copy is in his pack, and the ground
  // shows him no second one.
  compute_and_send_fov(&p, 0, 0, 0);
}

// How many records the pile at (x, y) holds.
int pile_size(int level, int x, int y) {
  const SMap* map = get_loaded_map(level);
  int n = 0;
  for (const MapItem* rec = map ? map->get_item_ptr(x, y) : nullptr; rec; rec = rec->next) ++n;
  return n;
}

// Takes the pile's items from the top while the rules allow: one, or with quiet the whole
// pile (not on a hook). What does not fit in the pack falls at the player's feet, which may
// be this very pile: the loop takes at most as many items as the pile held at the start.
bool take_from_pile(int id, Player& p, const PickRequest& r, bool quiet) {
  const int witness = find_witness(r.x, r.y, r.level);
  bool picked = false;
  for (int left = pile_size(r.level, r.x, r.y); left > 0; --left) {
    SMap* map = get_loaded_map(r.level);
    const MapItem* top = map ? map->get_item_ptr(r.x, r.y) : nullptr;
    if (!top || !in_game_player(id)) break;
    const bool hook = map->feature_is_hook(r.x, r.y);
    if ((!hook && !p.dm) || (quiet && p.dm))
      if ((is_no_drop(top->code) && quiet) || top->furniture) break;
    if (is_quest_owner(top->owner)) {
      take_quest_copy(id, p, *top);
      break;
    }
    if (cannot_pick_up(id, r.x, r.y, r.level, top->code, top->owner, quiet, false)) break;
    int qty = 0;
    Item item;
    if (map->removeitm(r.x, r.y, &qty, &item, nullptr) != 0) break;
    if (p.get_health(HN_DETECT_TRAPS) != 0) show_curse(item);
    // A stack that cannot grow by all of it leaves the rest at his feet, and the pick-up ends.
    const bool overflows = qty > INT32_MAX - player_inventories[id].get_qty(item);
    give_item(id, item, qty, false);
    picked = true;
    p.picked_up_items = true;
    if (!is_single_player()) witness_remark(witness, p, item);
    if (!quiet || hook || overflows) break;
  }
  return picked;
}

// The choices of a pile the player may take, for his client's pick list.
void list_pile(int id, const SMap& map, const PickRequest& r) {
  std::string block;
  int listed = 0;
  const bool ctf = map.is_ctf();
  for (const MapItem* rec = map.get_item_ptr(r.x, r.y); rec && listed < MAX_CHOICES; rec = rec->next) {
    // What lies under a chest is inside it.
    if (get_base_code(rec->code) == BASE_CHEST) break;
    if (rec->furniture || is_flag(rec->code) || ctf) continue;
    if (cannot_pick_up(id, r.x, r.y, r.level, rec->code, rec->owner, false, true)) continue;
    append_format(block, "u:%s %d %d", rec->code.str().c_str(), rec->qty, 0);
    ++listed;
    if (block.size() > CHOICE_BLOCK) {
      net.sckSend(id, block);
      block.clear();
    }
  }
  if (!block.empty()) net.sckSend(id, block);
  if (listed > 0)
    net.sckSend(id, "U %c %d 100 %d %d", '@', r.level, r.x, r.y);
  else
    send_message(id, "Nothing available here that you can pick up!");
}

// The fields of an "h" line, each the whole field.
bool read_take_request(const std::string& line, PickRequest& r, Item& item) {
  std::vector<std::string> fields;
  if (split(line, " ", fields) != 4) return false;
  int* numbers[] = {&r.x, &r.y, &r.level};
  for (int i = 0; i < 3; ++i) {
    LineScan scan(fields[static_cast<size_t>(i) + 1]);
    if (!scan.number(*numbers[i]) || !scan.at_end()) return false;
  }
  item = Item(fields[4]);
  return true;
}

}  // namespace

bool cannot_pick_up(int id, int x, int y, int level, const Item& item, const std::string& owner, bool quiet_rights,
                    bool quiet) {
  Player* p = in_game_player(id);
  if (!p) return true;
  if (pack_is_full(id, *p, item)) {
    if (!quiet) net.sckSend(id, "M Your inventory is full!");
    return true;
  }
  if (!p->dm) {
    const char type = wl.get_type(item);
    if ((type == ITEM_FURNISHING || type == ITEM_IMMOVABLE || type == ITEM_PSEUDO) &&
        !player_may_use_house_square(id, x, y))
      return true;
    if (someone_elses_house(id, x, y)) return true;
  }
  const bool lotl = p->perks[PERK_LOTL];
  if (!owner.empty() && owner != p->name && !p->dm) {
    bool refused = true;
    const SMap* map = get_loaded_map(level);
    // A party member's drop, or anybody's inside the player's own house, may be taken
    // unless it is bound to its owner or the player lives off the land.
    if (same_party(get_player_id_from_name(owner), id) || (map && own_house_square(*map, x, y, *p)))
      refused = is_no_drop(item) || lotl;
    if (refused) {
      if (!quiet_rights && !quiet) net.sckSend(id, "M You do not have the right to take that!");
      return true;
    }
  }
  if (owner.empty() && lotl && !p->dm) {
    if (!quiet) send_message(id, "You can only pick up what was dropped by your kills when living off the land.");
    return true;
  }
  if (get_base_code(item) == BASE_STATUE && server_config.is_true("immovable_statues")) {
    if (!quiet) send_message(id, "Impossible to carry!");
    return true;
  }
  return false;
}

bool pick_up_item(int id, const std::string& line) {
  TraceScope trace("pick_up_item");
  Player* p = in_game_player(id);
  PickRequest r;
  if (!p || !read_pick_request(line, r) || r.level != p->map_level || p->hp <= 0) return false;
  // Only a dungeon master reaches beyond the squares next to him.
  if (!p->dm && !within_range(p->x, p->y, p->map_level, r.x, r.y, r.level, 1)) return false;
  const bool quiet = r.fourth != 0;
  SMap* map = get_loaded_map(r.level);
  if (!map) {
    player_log(id, "HACK: player %s (%d) picking up items on unloaded map %d", p->name.c_str(), id, r.level);
    return false;
  }
  if (map->get_feat_typ(r.x, r.y) == TRIG_SWITCH && !map->get_feat_text(r.x, r.y).empty()) {
    const std::string func = map->get_feat_text(r.x, r.y);
    if (script_call_named4(func, id, r.x, r.y, r.level) != 0) return false;
    // The script may have moved the player or unloaded the level.
    map = get_loaded_map(r.level);
    if (!in_game_player(id) || !map || p->map_level != r.level) return false;
  }
  if (map->feature_is_hook(r.x, r.y) && !p->dm) {
    if (map->get_feat_text(r.x, r.y) != p->account_name) {
      if (!quiet) net.sckSend(id, "M That is not yours to pick up!");
      return false;
    }
    if (server_config.is_true("disable_housing")) {
      if (!quiet) net.sckSend(id, "M Housing is disabled on this server!");
      return false;
    }
  }
  const Item top = map->get_item_code(r.x, r.y);
  if (is_flag(top) && !handle_flag(id, *p, *map, r, top)) return false;
  if (!quiet && refused_before_pile(id, *p, *map, r)) return false;
  const bool picked = take_from_pile(id, *p, r, quiet);
  if (picked) make_visible_again(id, *p);
  return picked;
}

bool pick_up_at(int id, int x, int y, int level, bool quiet) {
  return pick_up_item(id, sprintf_to_string("g %d %d %d %d", x, y, level, quiet ? 1 : 0));
}

void pick_up_items(int id, const std::string& line) {
  TraceScope trace("pick_up_items");
  PickRequest r;
  Player* p = in_game_player(id);
  if (!p || !read_pick_request(line, r)) return;
  if (r.fourth == 0) {
    if (pick_up_item(id, line)) update_everyones_fov(p, -1, -1, -1);
    return;
  }
  const SMap* map = get_loaded_map(r.level);
  const MapItem* top = map ? map->get_item_ptr(r.x, r.y) : nullptr;
  if (top && top->next && wl.get_type(top->next->code) != ITEM_PSEUDO) {
    net.set_group_send();
    list_pile(id, *map, r);
    net.group_send_flush();
    return;
  }
  if (pick_up_at(id, r.x, r.y, r.level, false)) update_everyones_fov(p, -1, -1, -1);
}

void take_item(int id, const std::string& line) {
  TraceScope trace("take_item");
  Player* p = in_game_player(id);
  PickRequest r;
  Item wanted;
  if (!p || !read_take_request(line, r, wanted)) return;
  // Only what lies within reach of a living player, on his own level.
  if (r.level != p->map_level || p->hp <= 0 || !within_range(p->x, p->y, p->map_level, r.x, r.y, r.level, 1)) return;
  SMap* map = get_loaded_map(r.level);
  MapItem* found = nullptr;
  MapItem* previous = nullptr;
  for (MapItem *rec = map ? map->get_item_ptr(r.x, r.y) : nullptr, *prev = nullptr; rec; prev = rec, rec = rec->next) {
    // What lies under a chest is inside it: only opening the chest reaches it.
    if (get_base_code(rec->code) == BASE_CHEST) break;
    if (rec->furniture || !(rec->code == wanted)) continue;
    if (cannot_pick_up(id, r.x, r.y, r.level, rec->code, rec->owner, false, false)) continue;
    found = rec;
    previous = prev;
    break;
  }
  if (!found) {
    send_event(r.level, id, r.x, r.y, EVENT_STEAL, 0, -1, -1);
    send_message(id, "Item no longer available!");
    return;
  }
  Item item = found->code;
  const int qty = found->qty;
  map->unlink_pile_item(r.x, r.y, found, previous);
  if (p->get_health(HN_DETECT_TRAPS) != 0) show_curse(item);
  give_item(id, item, qty, false);
  witness_remark(find_witness(r.x, r.y, r.level), *p, item);
  make_visible_again(id, *p);
  update_everyones_fov(p, -1, -1, -1);
}
