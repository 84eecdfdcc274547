// The controls read every pass in the normal and chat modes, before any key: the step a
// held key or the mouse asks for, the context click, melee, choosing and cycling targets,
// the hotbar, the modifier hotkeys and ranged fire.
#include <cstdlib>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/directions.h"
#include "client/hotkeys.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keymap.h"
#include "client/local_player.h"
#include "client/multi_drop.h"
#include "client/normal_input.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/options.h"
#include "client/play_state.h"
#include "client/pointer.h"
#include "client/ranged_fire.h"
#include "client/requests.h"
#include "client/spell_casting.h"
#include "client/targeting.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "platform/clock.h"

namespace {

constexpr int ATTACK_CURSOR = 11;  // pointer shapes from here on aim a blow

bool has_ranged_weapon() { return wl.is_ranged(me.weapon); }

// The step a held key asks for; in the chat mode the key map's direction keys type. A
// key that answered a mode's question does not walk until it is let go. The modifiers
// held when the direction key went down count as held (a Ctrl let go before the pass
// still makes the step a blow).
void direction_from_keys(PassInput& p) {
  // A key that answered a question is passed over only while it stays down. Once it is seen up the
  // mark is cleared, so pressing it again walks as usual.
  InputState& in = input_state;
  if (in.answer_key_scancode != 0 && !keyboard().key_down(in.answer_key_scancode)) in.answer_key_scancode = 0;
  int scancode = 0;
  const int pad = held_pad_direction(gc_interface_mode != CHAT, in.answer_key_scancode, &scancode);
  if (pad == PAD_NONE) return;
  // The buffered presses are dropped because the held state already gives the step. Otherwise the
  // repeats of a held key would still be waiting as typed keys.
  keyboard().clear_buffer();
  // Set even when a scrambled direction comes out as no step, so the mouse is not asked for
  // another one in the same pass.
  p.dir_from_keys = true;
  p.dir = key_to_target_cell(-1, pad, p.target_x, p.target_y);
  const KeyModifiers at_press = keyboard().press_modifiers(scancode);
  p.shift = p.shift || (at_press.pick(client_settings.old_shift_func) & SHIFT_FLAG) != 0;
  p.ctrl = p.ctrl || (at_press.pick(client_settings.old_ctrl_func) & CTRL_FLAG) != 0;
  p.alt = p.alt || (at_press.pick(client_settings.old_alt_func) & ALT_FLAG) != 0;
}

// The step towards the pointer while a button is held or was let go.
void direction_from_mouse(PassInput& p) {
  // A release counts as well as a hold, so a click that is already over when the pass reads it
  // still gives its step.
  if (!(p.left_release || p.left_held || p.right_held)) return;
  DisplayOps& d = display();
  if (!d.mouse_in_view_centre() || (d.get_mouse_tile_dx() == 0 && d.get_mouse_tile_dy() == 0)) return;
  int dir = client.pointer.mouse_direction;
  if (dir == DIR_NONE) return;
  // The mouse draws among the eight direction codes, so a scrambled click still steps somewhere.
  // The draw for keys in key_to_target_cell can also give 5, which is no step.
  if (direction_scrambled()) dir = 1 + int_rand(8);
  int x = me.x, y = me.y;
  step_in_direction(dir, x, y);
  if (cmap.type == CONTINENT) cmap.wrap_x(x);
  p.dir = dir;
  p.target_x = x;
  p.target_y = y;
}

// Looks at two different cells: the being in the cell of the step, for walking and blows, and the
// listed target under the pointer, for the middle button. Without a step, or with nobody there,
// the being fields keep their starting values.
void look_up_cells(PassInput& p) {
  BeingView being;
  if (p.dir != DIR_NONE && being_at(p.target_x, p.target_y, being) && being.id >= 0) {
    p.being_id = being.id;
    p.being_alignment = being.alignment;
  }
  const int px = me.x + display().get_mouse_tile_dx(), py = me.y + display().get_mouse_tile_dy();
  for (const item_list_node* n = target_list.head; n; n = n->next)
    if (n->x == px && n->y == py) {
      p.pointer_target_id = n->id;
      break;
    }
}

// Acts on the release, so one click sends one request, and the action gate is closed at once. Ctrl
// is refused because Ctrl with the right button is a hotkey slot of its own. In card mode the
// click is sent even with the context option off.
void context_click(const PassInput& p) {
  ReadinessGates& g = client.gates;
  if (!p.right_release || p.ctrl || !display().mouse_in_view_centre() || !g.action_ready) return;
  if (!options.get(OPT_RIGHT_CLICK_CONTEXT) && !play_state.card_mode) return;
  net.sckSend("$ %d %d %d %d %d %d", me.x + display().get_mouse_tile_dx(), me.y + display().get_mouse_tile_dy(),
              static_cast<int>(me.map_level), p.shift ? 1 : 0, p.ctrl ? 1 : 0, p.alt ? 1 : 0);
  g.action_ready = false;
  g.last_action_time = platform::now_ms();
}

// Strikes at the cell of the step. Ranged weapons are turned away here and taken by ranged_fire,
// so one pass never does both. Shift and Alt are left to the modifier hotkeys.
void melee(const PassInput& p) {
  ReadinessGates& g = client.gates;
  InputState& in = input_state;
  if (p.dir == DIR_NONE || !g.attack_ready || p.shift || p.alt || !player_alive() || has_ranged_weapon()) return;
  // Keys need Ctrl, since a bare direction key walks. The mouse needs an attack pointer instead,
  // and a press that has already moved the player does not turn into a blow while the button stays
  // down.
  const bool by_key = p.ctrl && p.dir_from_keys;
  const bool by_mouse = mouse_enabled() && p.left_held && client.pointer.cursor_kind >= ATTACK_CURSOR &&
                        !in.moved_this_press;
  if (!by_key && !by_mouse) return;
  g.last_attack_time = platform::now_ms();
  g.attack_ready = false;
  in.attacked_this_press = true;
  // Hiding slows nothing of a blow's pace.
  const short hiding = me.health[HN_HIDING];
  // get_weapon_delay takes no arguments and reads the player's state, so hiding is zeroed just for
  // the call. It must be put back right after, or the player would lose it by striking.
  me.health[HN_HIDING] = 0;
  g.weapon_delay = me.get_weapon_delay();
  me.health[HN_HIDING] = hiding;
  net.sckSend("a n %d %d %d %d %.0f %d %s", p.target_x, p.target_y, static_cast<int>(me.map_level), p.being_id,
              static_cast<double>(ms_since_last_move()), 0, me.weapon.str().c_str());
  in.combat_cooloff = common_config.get_int("combat_cooloff");
  me.direction = static_cast<short>(p.dir);
}

// Runs on every pass while the middle button is down, so dragging over the view selects each
// listed target the pointer meets. An id below 0 means none is under it.
void choose_target_under_pointer(const PassInput& p) {
  if (p.pointer_target_id < 0 || !mouse_enabled() || !p.middle_held) return;
  select_target(p.pointer_target_id);
  input_state.crosshair_on = true;
  display().playerstats(false);
}

// A spell of a hotkey: cast when the cool-off is over, else queued (once per press).
void cast_or_queue(const std::string& name, int x, int y, bool at_cell) {
  InputState& in = input_state;
  if (client.gates.cast_ready) {
    if (at_cell) {
      cast_spell_at(name, x, y);
    } else if (cast_spell(name, true) == CAST_NEEDS_DIRECTION) {
      gc_interface_mode = CASTDIR;
    }
    return;
  }
  if (!client_config.is_true("spell_queueing")) return;
  // There is one queued spell. Holding the same hotkey does not queue it again, but a different
  // spell replaces it.
  if (in.queued_this_press && in.queued_spell == name) return;
  in.queued_spell = name;
  // The aim is kept as an offset from the player: at (10, 20), a target of (11, 19) is stored as
  // 1, -1. A spell without a cell stores QUEUED_AT_SELF in both.
  in.queued_dx = at_cell ? x - me.x : QUEUED_AT_SELF;
  in.queued_dy = at_cell ? y - me.y : QUEUED_AT_SELF;
  // Only spells aimed at a cell mark the press, as they come from held keys or buttons that are
  // read every pass. The hotbar acts on a release, which needs no mark.
  in.queued_this_press = at_cell;
}

// Button i stands for both the slot FIRST_FKEY_SLOT + i and the key F1 + i, so button 3 is F4. A
// slot may hold a spell and an item, and then both are used.
void hotbar(const PassInput& p) {
  if (!p.left_release || !mouse_enabled() || !options.get(OPT_HOTBAR) || play_state.card_mode) return;
  for (int i = 0; i < HOTBAR_BUTTONS; ++i) {
    if (!display().mouse_on_hotbar_button(i)) continue;
    const int slot = FIRST_FKEY_SLOT + i;
    const int spell = me.spell_binds[slot];
    if (spells.is_valid_id(spell)) cast_or_queue(spells.get_spell_str(spell), 0, 0, false);
    if (me.item_binds[slot].isValid() &&
        use_item_hotkey(scan::F1 + i, p.shift) == HotkeyUse::NEEDS_DIRECTION)
      gc_interface_mode = USEDIR;
  }
}

// The hotkey slot the held modifiers (or the right button) choose; -1 none.
int modifier_slot(const PassInput& p) {
  // The right button decides before the keys do. When it belongs to the context click, the answer
  // is -1 even with Shift or Alt held.
  if (p.right_held) {
    if (p.ctrl) return SLOT_CTRL_RIGHT_BUTTON;
    if (!options.get(OPT_RIGHT_CLICK_CONTEXT) && !play_state.card_mode) return SLOT_RIGHT_BUTTON;
    return -1;
  }
  // The larger combinations must come first: with all three keys down, the test for Alt and Ctrl
  // would also pass. Ctrl alone has no slot, which leaves it to blows and ranged fire.
  if (p.ctrl && p.alt && p.shift) return SLOT_CTRL_SHIFT_ALT;
  if (p.alt && p.ctrl) return SLOT_CTRL_ALT;
  if (p.alt && p.shift) return SLOT_SHIFT_ALT;
  if (p.ctrl && p.shift) return SLOT_CTRL_SHIFT;
  if (p.alt) return SLOT_ALT;
  if (p.shift) return SLOT_SHIFT;
  return -1;
}

void modifier_hotkeys(const PassInput& p) {
  InputState& in = input_state;
  ReadinessGates& g = client.gates;
  const bool by_step = player_alive() && p.dir != DIR_NONE;
  const bool by_button = mouse_enabled() && p.right_held && !play_state.card_mode && !display().mouse_on_hotbar() &&
                         (!options.get(OPT_RIGHT_CLICK_CONTEXT) || p.ctrl);
  if (!by_step && !by_button) {
    // Nothing is held any more that could trigger a hotkey, so the next press may queue its spell
    // again.
    in.queued_this_press = false;
    return;
  }
  const int slot = modifier_slot(p);
  if (slot < 0 || p.dir == DIR_NONE) return;
  const int spell = me.spell_binds[slot];
  if (spells.is_valid_id(spell)) {
    const std::string name = spells.get_spell_str(spell);
    cast_or_queue(name, p.target_x, p.target_y, true);
    in.last_spell = name;
  }
  const Item item = me.item_binds[slot];
  if (!g.use_ready || !item.isValid()) return;
  // Running out also closes the use gate below, so a held key does not repeat the message on every
  // pass.
  if (inventory.get_qty(item) <= 0) {
    display().msg("You don't have a %s to use/equip!", wl.get_name(item).c_str());
  } else {
    use_item_at(item, p.target_x, p.target_y, 0);
    in.repeat_use_item = item;
    // The direction is kept as the key that would have given it: a step of (1, 0) becomes keypad
    // 6.
    in.repeat_use_dir = step_key_code(p.target_x - me.x, p.target_y - me.y);
  }
  g.use_ready = false;
  g.last_use_time = platform::now_ms();
}

void ranged_fire(const PassInput& p) {
  if (!has_ranged_weapon() || !p.ctrl || p.shift || p.alt || !player_alive() || !client.gates.attack_ready) return;
  if (p.dir_from_keys || (mouse_enabled() && p.left_held)) fire_missile(false);
}

void cycle_targets(const PassInput& p) {
  InputState& in = input_state;
  const bool switch_down = keyboard().key_down(keymap.get_key(KA_SWITCH_TARGET));
  // With a ranged weapon, Ctrl with east or west also changes the target, besides firing.
  const bool ranged_ctrl = has_ranged_weapon() && p.ctrl && !p.shift;
  const bool forward = (ranged_ctrl && p.dir == DIR_EAST) || (switch_down && !p.shift);
  const bool back = (ranged_ctrl && p.dir == DIR_WEST) || (switch_down && p.shift);
  if (!in.target_lock && !in.cycled_this_hold && (forward || back)) {
    // Without a crosshair there is no current target to move on from, so the first press picks
    // one, whichever way it asked.
    if (!in.crosshair_on)
      pick_target();
    else if (forward)
      next_target();
    else
      prev_target();
    in.crosshair_on = true;
    in.cycled_this_hold = true;
    display().restart_crosshair_blink();
    display().playerstats(false);
  }
  // Held keys cycle once: the mark goes when they are let go.
  if (p.dir != DIR_EAST && p.dir != DIR_WEST && !switch_down) in.cycled_this_hold = false;
}

}  // namespace

bool mouse_enabled() { return !client_config.is_true("disable_mouse"); }

bool player_alive() { return me.hp > 0; }

bool player_bound() {
  return me.get_health(HN_HELD) != 0 || me.get_health(HN_ASLEEP) != 0 || me.get_health(HN_IN_STOCKS) != 0;
}

PassInput read_pass_input() {
  PassInput p;
  p.shift = key_shift_down();
  p.ctrl = key_ctrl_down();
  p.alt = key_alt_down();
  const PointerState& ptr = client.pointer;
  p.left_held = ptr.down[0];
  p.right_held = ptr.down[1];
  p.middle_held = ptr.down[2];
  p.left_release = ptr.released[0];
  p.right_release = ptr.released[1];
  InputState& in = input_state;
  const int wheel = mouse().wheel();
  // The wheel reports a position, so the steps are the difference from the last pass: 5 then 3
  // gives -2. The first reading only sets the starting point.
  if (in.wheel_known) p.wheel_steps = wheel - in.wheel_position;
  in.wheel_position = wheel;
  in.wheel_known = true;
  return p;
}

void side_list_clicks(const PassInput& p) {
  DisplayOps& d = display();
  if (!d.side_list_shown()) return;
  const int mode = gc_interface_mode;
  if (p.left_release || (mode == ABILITY && p.right_release)) {
    input_state.clicked_list_item = d.get_list_item(selection_list);
    return;
  }
  if (mode != DROPALL || !p.right_release) return;
  const Item row = d.get_list_item(selection_list);
  if (!row.isValid()) return;
  // A plain right click adds the row to the multi-drop choice, and the list stays open.
  if (!p.shift) {
    select_items_to_drop(row);
    d.draw_select_list(selection_list, false);
    return;
  }
  // Shift drops the highlighted row alone.
  const Item item = d.get_highlighted_list_item(selection_list);
  input_state.chosen_item = item;
  const int held = inventory.get_qty(item);
  // A single item goes straight to the question of direction, while a stack of two or more first
  // asks how many.
  if (held < 2) {
    d.msg("Drop ... which direction?");
    gc_interface_mode = DROP2;
  } else {
    d.msg("How many (max %d, hit space for one or enter to select all) ?", held);
    input_state.input_text.clear();
    d.draw_input_line("How many? ");
    gc_interface_mode = DROPALL2;
  }
  // Dropping one item abandons the multi-drop choice. The list is emptied last, after the item has
  // been read from it.
  item_drop.clear();
  d.set_statbox_page(0);
  d.playerstats(true);
  selection_list.clear();
}

// Expects p fresh from read_pass_input. The direction comes first because the later steps use its
// cell, and keys win over the mouse. look_up_cells must precede the blow and the target choice,
// which use the ids it finds.
void run_continuous_controls(PassInput& p) {
  direction_from_keys(p);
  if (!p.dir_from_keys) direction_from_mouse(p);
  look_up_cells(p);
  context_click(p);
  walk(p);
  melee(p);
  choose_target_under_pointer(p);
  hotbar(p);
  modifier_hotkeys(p);
  ranged_fire(p);
  cycle_targets(p);
}
