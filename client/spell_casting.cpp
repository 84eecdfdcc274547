/*
 * Takes a spell by name, checks it against the player's state and sends the cast to the server as
 * an "M" message. cast_spell ends in one of three ways: it sends at once, finds a target and sends
 * through use_ability_at, or stores the spell in input_state.selected_spell and waits for a
 * direction. In that last case a later use_ability_at completes the cast without checking again.
 * The cool-off is shared through client.gates: check_cast sets its length, and start_cast its
 * beginning.
 */
#include "client/spell_casting.h"

#include "client/client.h"
#include "client/client_settings.h"
#include "client/hotkeys.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/object_registry.h"
#include "client/requests.h"
#include "client/sound.h"
#include "client/targeting.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "platform/clock.h"

namespace {

constexpr int CHECKED_DELAY_MS = 500;   // the cool-off after a cast the checks refused
constexpr int NO_TARGET_DELAY_MS = 250;
constexpr int STAFF_MATERIAL_FAST = 3;  // a staff of this material shortens the cool-off more

// Refusals that the user tends to repeat are not printed again while they are the newest
// line of the message box.
void say_once(const std::string& text) {
  // Only the newest line is compared, so the same refusal is printed again once another message
  // has come between.
  if (display().get_last_msg() != text) display().msg_text(text);
}

bool staff_cast(int id) {
  // Decides both the mana discount and the shorter cool-off in check_cast, so a cast gets both or
  // neither. Spells paid with rage or energy never count.
  return spells.get_cost_type(id) == 'm' && me.has_mage_weapon_free_hand() && spells.is_staff_school(spells.get_skill(id));
}

void start_cast() {
  client.gates.last_cast_time = platform::now_ms();
  client.gates.cast_ready = false;
}

void announce(int id) {
  if (show_combat_messages) display().msg("Spell/ability: %s", spells.get_full_spell_name(id, false).c_str());
}

// What the player has to pay with, and its word.
int resource_of(int cost_type, const char*& word) {
  // Any type other than 'r' and 'e' is paid with mana.
  switch (cost_type) {
    case 'r':
      word = "rage";
      return me.rage;
    case 'e':
      word = "energy";
      return me.energy;
    default:
      word = "mana";
      return me.mana;
  }
}

// The checks a cast passes before it goes out, as a result code (CAST_SENT: passed).
int check_cast(int id) {
  const bool dm = me.is_dm();
  // This comes before the exemptions for a DM, so it binds a DM too. Spells with a negative skill
  // number stay usable in this form.
  if (me.get_health(HN_WEREWOLF_FORM) != 0 && spells.get_skill(id) >= 0) {
    display().msg("You cannot cast that when in werewolf form!");
    return CAST_NOT_ALLOWED;
  }
  if (!spells.class_can_use(id, me.cls) && !dm) {
    display().msg("You can't use this ability - incorrect %s!", common_config.get("class_label").c_str());
    return CAST_NOT_ALLOWED;
  }
  if (PLAYER_LEVELS && !dm && me.lvl < spells.get_lvl(id)) {
    display().msg("You need to be level %d to use this ability!", spells.get_lvl(id));
    return CAST_NOT_ALLOWED;
  }
  ReadinessGates& gates = client.gates;
  // Set before the remaining checks, so a refusal below leaves this delay in place, while those
  // above leave the old one. A DM's cast keeps it as well, since it returns before the spell's own
  // cool-off is read.
  gates.cast_delay = CHECKED_DELAY_MS;
  if (dm) return CAST_SENT;
  if (!me.has_spell(id)) {
    say_once("You do not know that spell!");
    return CAST_NOT_KNOWN;
  }
  const int cost_type = spells.get_cost_type(id);
  // Kept as a double so that a discounted cost is not rounded: a cost of 15 at a factor of 0.5
  // needs more than 7 mana. Nothing is deducted here.
  double cost = spells.get_mana_req(id);
  if (staff_cast(id)) cost *= common_config.get_float("staff_mana_discount");
  const char* word = "mana";
  if (resource_of(cost_type, word) < cost) {
    say_once(sprintf_to_string("Not enough %s!", word));
    sound.play(SOUND_NOT_ENOUGH);
    // The server is told of the refusal too, with -1 and 0 where a cast sends the spell's id and
    // 1.
    net.sckSend("M %d %d", -1, 0);
    return CAST_TOO_LITTLE;
  }
  const int skill = spells.get_skill(id);
  const int required = spells.get_skill_req(id);
  if (required > 0 && skill >= 0 && me.get_skill(skill) < static_cast<float>(required)) {
    display().msg("Requires %d%% in %s!", required, sc.get_skillname(skill).c_str());
    return CAST_SKILL_TOO_LOW;
  }
  const int cooloff = spells.get_cooloff(id);
  if (staff_cast(id)) {
    // The first 1000 ms stay whole and only the rest is divided: 3250 becomes 2250 / 2.25 + 1000 =
    // 2000, and 1700 with the fast material.
    double shortened = (cooloff - 1000) / 2.25 + 1000;
    if (get_material(me.weapon) == STAFF_MATERIAL_FAST) shortened *= 0.85;
    gates.cast_delay = static_cast<int>(shortened);
  } else {
    gates.cast_delay = cooloff;
  }
  // Whether the cast succeeds is the server's roll alone.
  return CAST_SENT;
}

}  // namespace

int cast_spell(const std::string& name, bool prompt) {
  TraceScope ts("cast spell");
  InputState& in = input_state;
  // Any attempt to cast ends the repeated actions, even one that is then refused.
  in.repeat_use = in.repeat_make = false;
  const int id = spells.get_spell_id(name);
  if (id < 0) {
    display().msg("No such spell!");
    return CAST_NO_SUCH_SPELL;
  }
  const int checked = check_cast(id);
  if (checked != CAST_SENT) return checked;
  // Set as soon as the checks pass, so it also holds for a cast that still waits for a direction
  // or finds no target.
  in.last_cast_passed = true;
  if (spells.is_directional(id)) {
    if (prompt) display().msg("Which direction? (press enter to target self)");
    // Nothing is sent yet and the cool-off has not begun; the stored id is what use_ability_at
    // will cast.
    in.selected_spell = id;
    return CAST_NEEDS_DIRECTION;
  }
  if (spells.is_autotargeting(id)) {
    in.selected_spell = id;
    confirm_target();
    if (in.current_target_id < 0) {
      say_once("No target!");
      // Replaces the spell's own cool-off that check_cast has just set, as nothing was cast.
      client.gates.cast_delay = NO_TARGET_DELAY_MS;
      return CAST_NO_TARGET;
    }
    use_ability_at(in.target_x, in.target_y, in.current_target_id);
    return CAST_SENT;
  }
  start_cast();
  announce(id);
  // The short form, without the place, target and time since the last move that use_ability_at
  // adds.
  net.sckSend("M %d %d", id, 1);
  return CAST_SENT;
}

int use_ability_at(int x, int y, int id) {
  InputState& in = input_state;
  // Returns 1 with nothing sent when no spell is selected, and 0 after sending. The selection is
  // not cleared here.
  if (in.selected_spell < 0) return 1;
  start_cast();
  announce(in.selected_spell);
  net.sckSend("M %d %d %d %d %d %.0f", in.selected_spell, 1, x, y, id, static_cast<double>(ms_since_last_move()));
  const int dir = get_direction(me.x, me.y, x, y);
  // The player turns towards the target at once, without waiting for the server; with no direction
  // to it, the old facing stays.
  if (dir != DIR_NONE) {
    me.direction = static_cast<short>(dir);
    in.last_aim_direction = dir;
  }
  return 0;
}

int cast_spell_at(const std::string& name, int x, int y) {
  // Only a directional spell uses x and y. Any other is already sent or refused by this call, and
  // its result is passed on.
  const int r = cast_spell(name, false);
  if (r != CAST_NEEDS_DIRECTION) return r;
  BeingView being;
  return use_ability_at(x, y, being_at(x, y, being) ? being.id : -1);
}

void start_spell_binding(int slot, bool fkey) {
  if (slot < 0 || slot >= MAX_BINDS) return;
  gc_interface_mode = BIND_KEY;
  input_state.bind_slot = slot;
  const Item& item = me.item_binds[slot];
  const int spell = me.spell_binds[slot];
  // An item bound to the slot is named before a spell.
  const std::string current = item.isValid()            ? wl.get_full_name(item)
                              : spells.is_valid_id(spell) ? spells.get_spell_str(spell)
                                                          : "none";
  // With fkey, slot 10 is shown as F1 and slot 11 as F2; without it the slot number itself is
  // shown. The flag changes only this message, not the slot that is bound.
  const std::string combo = key_combo_name(slot, false);
  if (fkey)
    display().msg("Binding spell to %s%d%s%s%s: currently %s", "F", slot - 9, " (", combo.c_str(), ")",
                  current.c_str());
  else
    display().msg("Binding spell to %s%d%s%s%s: currently %s", "", slot, "", combo.c_str(), "", current.c_str());
  input_state.input_text.clear();
  input_state.spell_letters.clear();
  input_state.caret = NO_CARET;
  display().draw_input_line("Bind spell: ");
}
