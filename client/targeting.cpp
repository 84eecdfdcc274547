/*
 * Keeps the target's id and cell in input_state on a being from target_list, or on a party member
 * close to the player. next_target and confirm_target look the current id up afresh and turn to
 * pick_target when they cannot go on from it. Clearing a target resets only the id, so the cell
 * means something only while the id is not negative.
 */
#include "client/targeting.h"

#include <cstdlib>

#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "common/log.h"

namespace {

void set_target(int id, int x, int y) {
  input_state.current_target_id = id;
  input_state.target_x = x;
  input_state.target_y = y;
}

void take(const item_list_node* n) { set_target(n->id, n->x, n->y); }

item_list_node* drawn(int id) {
  for (item_list_node* n = target_list.head; n; n = n->next)
    if (n->id == id) return n;
  return nullptr;
}

// The party member with that id when he is near the player (on his level with
// `same_level`); true when he became the target.
bool target_party_member(int id, bool same_level) {
  int x = 0, y = 0, level = 0;
  if (id < 0 || !party_member_position(id, x, y, level)) return false;
  if (same_level && level != me.map_level) return false;
  // Each axis counts by itself: a member 7 cells off both ways is in reach, one 8 off either way
  // is not.
  if (std::abs(x - me.x) > PARTY_TARGET_REACH || std::abs(y - me.y) > PARTY_TARGET_REACH) return false;
  set_target(id, x, y);
  return true;
}

}  // namespace

void pick_target() {
  if (!target_list.head) {
    input_state.current_target_id = -1;
    return;
  }
  if (!input_state.target_lock) {
    take(target_list.head);
    return;
  }
  const int locked = input_state.locked_target_id;
  if (item_list_node* n = locked == -1 ? target_list.head : drawn(locked)) {
    take(n);
    return;
  }
  // Cleared first, because a failed target_party_member writes nothing and would leave the old
  // target standing.
  input_state.current_target_id = -1;
  target_party_member(locked, false);
}

void next_target() {
  item_list_node* n = drawn(input_state.current_target_id);
  if (!n || !n->next || input_state.current_target_id < 0) {
    pick_target();
    return;
  }
  take(n->next);
}

void prev_target() {
  item_list_node* n = input_state.current_target_id < 0 ? nullptr : drawn(input_state.current_target_id);
  if (n && n->prev) {
    take(n->prev);
    return;
  }
  // From the head, or without a drawn target, the step back wraps to the tail, even under the
  // lock.
  if (item_list_node* last = target_list.get_last())
    take(last);
  else
    input_state.current_target_id = -1;
}

void select_target(int id) {
  if (item_list_node* n = drawn(id)) take(n);
}

void confirm_target() {
  TraceScope ts("confirm target");
  InputState& in = input_state;
  ts.log("curr id=%d x=%d y=%d", in.current_target_id, in.target_x, in.target_y);
  if (in.current_target_id < 0) {
    ts.log("no prev target, getting new target anyway");
    pick_target();
    return;
  }
  // Taking the same being again refreshes its cell, which may have changed since.
  if (item_list_node* n = drawn(in.current_target_id)) {
    take(n);
    return;
  }
  ts.log("target lost, getting new target");
  if (!target_party_member(in.current_target_id, true)) pick_target();
}
