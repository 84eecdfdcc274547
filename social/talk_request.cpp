/*
 * Answers a player's talk request by reducing the square to one creature and picking the first
 * kind of reply that applies. talk_to_square refuses bad squares, players, hidden or dead speakers
 * and hostile scripted creatures, then answers for pets itself. What remains goes to
 * talk_to_speaker if the creature has a talk line, otherwise to talk_to_silent. Quest progress is
 * read from token items in the player's pack. Creatures and players are found again by id after
 * calls that may have removed them.
 */
#include "social/talk_request.h"

#include <cstdint>

#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/inventory.h"
#include "services/inventory_sync.h"
#include "services/script_hooks.h"
#include "social/npc_reply.h"
#include "social/quest_progress.h"
#include "social/quest_records.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr short TALK_PAUSE = 30;
constexpr const char* NO_RESPONSE = "No response!";
constexpr const char* SCRIPT_PREFIX = "script_";

void no_response(int player) { net.sckSend(player, "M %s", NO_RESPONSE); }

// A higher number means better fed. The lower bounds are strict, so 1000 is not hungry, 501 wants
// a meal, 500 is famished and 200 is near starvation.
const char* hunger_text(int hunger) {
  if (hunger >= 1000) return "doesn't seem to be hungry.";
  if (hunger > 500) return "could probably do with a meal.";
  if (hunger > 200) return "looks famished!";
  return "is near starvation!";
}

// The receiver of a delivery the player carries takes it; true when its completion text
// ended the talk.
bool receive_delivery(int player, Monster& npc) {
  Quest* q = quest_list.find_delivery_quest(npc.name);
  // The start token in the pack stands for having taken the quest; without it the talk continues
  // as usual.
  if (!q || get_player_item_qty(player, make_start_token(q->id)) == 0) return false;
  if (q->carry_item.isValid() && get_player_item_qty(player, q->carry_item) == 0) return false;
  // The id and the said flag are taken before the reply and the completion, so nothing below reads
  // npc or the quest for them.
  const int npc_id = npc.id;
  const bool said = !q->complete_text.empty();
  if (said) send_npc_reply(player, q->complete_text, &npc);
  if (q->carry_item.isValid()) remove_item(player, q->carry_item, 1, false);
  complete_quest(q, player);
  if (Player* p = get_player_ptr(player, true)) {
    p->forget_name(npc_id);
    update_everyones_fov(p->x, p->y, p->map_level);
  }
  // A delivery without completion text is still completed but returns false, so the creature goes
  // on to say its talk line.
  return said;
}

void talk_to_speaker(int player, Monster& npc) {
  const int npc_id = npc.id;
  // Only a prefix at position 0 counts. Such a creature's script replaces everything below,
  // including the delivery check.
  if (npc.talk_line.rfind(SCRIPT_PREFIX, 0) == 0) {
    script_monster_func(&npc, player, npc.talk_line, false);
    return;
  }
  net.sckSend(player, "T %d", npc_id);
  npc.talk_countdown = TALK_PAUSE;
  if (receive_delivery(player, npc)) return;
  // The delivery may have completed a quest, so the creature is fetched by id instead of trusting
  // the reference.
  Monster* again = get_monster_ptr(npc_id);
  if (again && get_player_ptr(player, true)) send_npc_reply(player, again->talk_line, again);
}

void talk_to_silent(int player, Monster& npc, const SMap& map, int x, int y) {
  if (Quest* q = quest_list.find_by_target_id(npc.id)) {
    Monster* target = map.get_mon_ptr(x, y);
    if (target != &npc) return;
    // The target speaks only between two tokens: the start token is held and the kill token is
    // not.
    const bool speaks = target->get_align() != ALIGN_EVIL && !q->target_text.empty() &&
                        get_player_item_qty(player, make_start_token(q->id)) > 0 &&
                        get_player_item_qty(player, make_kill_token(q->id)) == 0;
    if (!speaks) return no_response(player);
    net.sckSend(player, "T %d", target->id);
    target->talk_countdown = TALK_PAUSE;
    send_npc_reply(player, q->target_text, target);
    return;
  }
  if (npc.typ == MON_MERCHANT) {
    if (shops_open() || npc.all_hours_merch)
      net.sckSend(player, "M Merchant/trainer: Press b to buy, or B to sell!");
    else
      net.sckSend(player, "M Merchant/trainer: Come and see me when my shop is open!");
    return;
  }
  no_response(player);
}

}  // namespace

void talk_to_square(int player, int x, int y, uint32_t carried, uint32_t bank) {
  TraceScope trace("talk_to_square");
  trace.log("square %d %d", x, y);
  if (!get_player_ptr(player, true)) return;
  check_inventory_checksums(player, carried, bank, Notice::silent);
  Player* p = get_player_ptr(player, true);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!p || !map) return;
  // Wrapping comes first because the bounds and reach tests below use the adjusted x.
  if (map->is_continent()) map->wrap_x(x);
  // Only a neighbour (or his own square) is within speaking reach.
  const int id = map->on_level(x, y) && within_range(p->x, p->y, p->map_level, x, y, p->map_level, 1)
                     ? map->get_sent_id_at(x, y)
                     : -1;
  if (id < 0) {
    net.sckSend(player, "M No-one there!");
    return;
  }
  if (id < FIRST_SENTIENT_ID) {
    net.sckSend(player, "M Hit ENTER to message other players.");
    return;
  }
  Monster* npc = get_monster_ptr(id);
  if (!npc) {
    net.sckSend(player, "M No-one there!");
    return;
  }
  if (!p->is_visible() && !p->is_dm()) {
    net.sckSend(player, "M You cannot speak with NPC's while hidden.");
    return;
  }
  if (p->hp < 1) {
    no_response(player);
    return;
  }
  if (npc->get_align() == ALIGN_CUSTOM) {
    const bool attacks = script_monster_will_attack(npc, p) != 0;
    // The script may have removed either side, so both pointers are renewed before use.
    npc = get_monster_ptr(id);
    p = get_player_ptr(player, true);
    if (!npc || !p) return;
    if (attacks) {
      no_response(player);
      return;
    }
  }
  if (npc->pet) {
    net.sckSend(player, "M %s %s", npc->name.c_str(), hunger_text(npc->hunger));
    return;
  }
  if (!npc->talk_line.empty()) {
    talk_to_speaker(player, *npc);
    return;
  }
  talk_to_silent(player, *npc, *map, x, y);
}
