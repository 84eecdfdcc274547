// After the key of a pass: the spell queued during a cool-off, and the repeat modes (use
// the last item again, cast the last spell again, make the last recipe again).
#include "client/client.h"
#include "client/directions.h"
#include "client/input.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/normal_input.h"
#include "client/object_lists.h"
#include "client/requests.h"
#include "client/spell_casting.h"
#include "client/ui.h"
#include "common/items/item_data.h"
#include "common/utils.h"
#include "platform/clock.h"

namespace {

void cast_queued_spell() {
  InputState& in = input_state;
  // A queued spell stays queued until the cast gate opens.
  if (in.queued_spell.empty() || !client.gates.cast_ready) return;
  const std::string name = in.queued_spell;
  // Emptied before the cast, so that the spell goes out once and the clearing cannot wipe what a
  // cast may queue.
  in.queued_spell.clear();
  if (in.queued_dx == QUEUED_AT_SELF) {
    // An unaimed spell that turns out to need a direction switches the mode to ask for one.
    if (cast_spell(name, true) == CAST_NEEDS_DIRECTION) gc_interface_mode = CASTDIR;
  } else {
    // The offset counts from where the player stands now: queued at +2 from x 10 and cast from x
    // 11, it lands on 13.
    cast_spell_at(name, me.x + in.queued_dx, me.y + in.queued_dy);
  }
  in.last_spell = name;
}

void run_repeats() {
  InputState& in = input_state;
  ReadinessGates& g = client.gates;
  // Werewolf form ends the repeats altogether; they do not resume by themselves afterwards.
  if (me.get_health(HN_WEREWOLF_FORM) != 0) {
    in.stop_repeating();
    return;
  }
  const bool playing_mode = gc_interface_mode == NORMAL || gc_interface_mode == CHAT;
  if (in.repeat_use && in.repeat_use_item.isValid() && g.use_ready && playing_mode &&
      held_pad_direction() == PAD_NONE)
    repeat_last_use();
  if (in.repeat_cast && !in.last_spell.empty() && g.cast_ready) {
    int x = me.x, y = me.y;
    step_in_direction(in.last_aim_direction, x, y);
    cast_spell_at(in.last_spell, x, y);
  }
  if (in.repeat_make && g.craft_ready) {
    // The gate closes before the request, so the next pass does not ask again at once.
    g.craft_ready = false;
    g.last_craft_time = platform::now_ms();
    request_make(in.repeat_item);
  }
}

}  // namespace

void repeat_last_use() {
  InputState& in = input_state;
  ReadinessGates& g = client.gates;
  // Closed even when the item has run out, which keeps the message below from coming on every
  // pass.
  g.use_ready = false;
  g.last_use_time = platform::now_ms();
  if (inventory.get_qty(in.repeat_use_item) <= 0) {
    display().msg("You no longer have that item!");
    return;
  }
  int x = me.x, y = me.y;
  if (in.repeat_use_dir != 0) key_to_target_cell(in.repeat_use_dir, PAD_NONE, x, y);
  use_item_at(in.repeat_use_item, x, y, 0);
}

void run_queued_actions() {
  // The queued spell goes first, so a repeat cast in the same pass already finds it in last_spell.
  cast_queued_spell();
  run_repeats();
}
