/*
 * Fires the wielded ranged weapon: it picks the ammunition, confirms the target, plays the sound,
 * adds the missile to the display's effects and sends the attack line. Missing ammunition,
 * confusion and a missing target are tested in that order, and each refusal returns before
 * ammunition is spent or the line is sent. The missile and the inventory change at once, without
 * waiting for the server's answer. The attack gate, the current target and the player's equipment
 * are shared with the rest of the client.
 */
#include "client/ranged_fire.h"

#include "client/client.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/registry/timed_effects.h"
#include "client/requests.h"
#include "client/sound.h"
#include "client/targeting.h"
#include "client/ui.h"
#include "common/combat_codes.h"
#include "common/config.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/clock.h"

namespace {

constexpr int NO_AMMO_DELAY_MS = 200;
constexpr int WEAPONS_WITH_SAMPLES = 80;  // base codes below this may have a sample of their own

// The ammunition a shot uses: the ammo slot's when it is of the weapon's kind and still
// carried, else the weapon's kind itself; the empty item for a weapon without any.
Item ammunition_for(const Item& weapon) {
  const Item kind = wl.get_ammo_type(weapon);
  if (!kind.isValid()) return Item();
  const Item& slot = me.ammo;
  // Only base codes are compared, so a variant of the weapon's ammunition in the slot is accepted
  // and is the item sent.
  if (slot.isValid() && inventory.get_qty(slot) > 0 && get_base_code(slot) == get_base_code(kind)) return slot;
  return kind;
}

int missile_subtype(const Item& weapon) {
  switch (wl.get_weapon_damage_type(weapon)) {
    case WD_ENERGY: return MISSLE_LASER;
    case WD_GUN: return MISSLE_BULLET;
    default: return MISSLE_AMMO;
  }
}

}  // namespace

FiringSound play_firing_sound(const Item& weapon) {
  FiringSound s;
  s.volume = sound.get_volume();
  const int base = get_base_code(weapon);
  if (base < WEAPONS_WITH_SAMPLES) {
    // The base code is written in hexadecimal: 26 asks for sound/w1a.wav.
    const std::string file = sprintf_to_string("sound/w%x.wav", base);
    if (sound.play_sample_file(file, s.volume)) {
      s.sample = file;
      return s;
    }
  }
  switch (wl.get_weapon_type(weapon)) {
    case W_GUNS: s.kind = SOUND_MUSKET; break;
    case W_ENERGY: s.kind = SOUND_LASER; break;
    default: s.kind = SOUND_ARROW_SHOT; break;
  }
  sound.play_kind(s.kind, s.volume);
  return s;
}

bool fire_missile(bool bound_weapon) {
  ReadinessGates& gates = client.gates;
  InputState& in = input_state;
  gates.last_attack_time = platform::now_ms();
  // The gate closes before the checks, so a refused shot has to wait for it as well.
  gates.attack_ready = false;
  const Item weapon = me.weapon;
  const Item ammo = ammunition_for(weapon);
  // An invalid item here means that the weapon needs no ammunition, so it passes.
  if (ammo.isValid() && inventory.get_qty(ammo) <= 0) {
    display().msg("Out of ammo (%s)!", wl.get_name(ammo).c_str());
    gates.weapon_delay = NO_AMMO_DELAY_MS;
    return false;
  }
  if (me.get_health(HN_CONFUSED) != 0) {
    display().msg("You fumble your ammo!");
    return false;
  }
  // This must come before the target's id and cell are read, since it may choose another target.
  confirm_target();
  gates.weapon_delay = me.get_weapon_delay();
  if (in.current_target_id < 0) {
    display().msg("No target!");
    return false;
  }
  play_firing_sound(weapon);
  add_missile(me.x, me.y, in.target_x, in.target_y, missile_subtype(weapon));
  if (ammo.isValid()) inventory.remove(ammo, 1);
  // The weapon and ammunition are sent as item strings; the ammunition is the copy taken above, so
  // removing its last piece does not change the line.
  net.sckSend("a r %d %d %d %d %.0f %d %s %s", in.target_x, in.target_y, static_cast<int>(me.map_level),
              in.current_target_id, static_cast<double>(ms_since_last_move()), bound_weapon ? 1 : 0,
              weapon.str().c_str(), ammo.str().c_str());
  in.combat_cooloff = common_config.get_int("combat_cooloff");
  const int dir = get_direction(me.x, me.y, in.target_x, in.target_y);
  // With no direction to the target the player keeps facing as before.
  if (dir != DIR_NONE) me.direction = static_cast<short>(dir);
  return true;
}
