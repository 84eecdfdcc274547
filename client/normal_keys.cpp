// What a key does in the normal mode: a hotkey first, then the keys of the side panel,
// the messages, the repeat modes, chatting and the special combinations, and last the
// key-map actions.
#include <cinttypes>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/client_scripts.h"
#include "client/client_settings.h"
#include "client/dispatch_state.h"
#include "client/hotkeys.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/normal_input.h"
#include "client/object_lists.h"
#include "client/requests.h"
#include "client/spell_casting.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "platform/clock.h"

namespace {

// Demands an exact match of all three modifiers: a Ctrl combination does not answer to Ctrl+Shift.
bool only(bool held, const PassInput& p, bool shift, bool ctrl, bool alt) {
  return held && p.shift == shift && p.ctrl == ctrl && p.alt == alt;
}

// A hotkey's spell (F10: the last one cast) or item. True when it cast, queued or used
// something, which ends the key.
bool hotkey(const PassInput& p, int scancode) {
  // False here hands the key on to the later stages, where the Ctrl and Alt combinations are
  // handled.
  if (player_bound() || !player_alive() || p.ctrl || p.alt) return false;
  const int slot = hotkey_slot_of_key(scancode);
  // Shift+F10 is left out because repeat_keys uses it to switch on repeat casting.
  const bool last_spell_key = scancode == scan::F10 && !p.shift;
  if (slot < 0 && !last_spell_key) return false;
  InputState& in = input_state;
  const Item item = slot >= 0 ? me.item_binds[slot] : Item();
  // An item bound to the slot wins over a spell bound there, and this branch never falls through
  // to the spell. Shift with a function key passes the item by.
  if (item.isValid() && !(p.shift && is_fkey(scancode))) {
    const HotkeyUse used = use_item_hotkey(scancode, p.shift);
    if (used == HotkeyUse::NEEDS_DIRECTION) gc_interface_mode = USEDIR;
    return used != HotkeyUse::NOTHING;
  }
  const std::string name = last_spell_key ? in.last_spell
                           : spells.is_valid_id(me.spell_binds[slot]) ? spells.get_spell_str(me.spell_binds[slot])
                                                                     : "";
  // An unknown spell name has a negative id, so a slot with nothing castable lets the key keep its
  // other meanings.
  if (spells.get_spell_id(name) < 0) return false;
  if (client.gates.cast_ready) {
    if (cast_spell(name, true) == CAST_NEEDS_DIRECTION) gc_interface_mode = CASTDIR;
    // The name is remembered even when the spell still waits for a direction, so a plain F10 can
    // cast it again.
    in.last_spell = name;
    in.stop_repeating();
    return true;
  }
  if (!client_config.is_true("spell_queueing")) return false;
  // There is room for one queued spell: pressing another hotkey before the gate opens replaces the
  // first. The true below consumes the key although nothing has been cast yet.
  in.queued_spell = name;
  in.queued_dx = in.queued_dy = QUEUED_AT_SELF;
  return true;
}

// Switches to chat with the line already holding `text`, so that shortcuts can supply a command
// prefix and leave the player to type the rest.
void open_chat(const std::string& text) {
  gc_interface_mode = CHAT;
  input_state.input_text = text;
  input_state.caret = -1;
  display().draw_input_line("Say: ");
}

// Buy, Stats and Map, then Esc, Space and '?'.
void panel_keys(const PassInput& p, int scancode, int character) {
  ReadinessGates& g = client.gates;
  InputState& in = input_state;
  DisplayOps& d = display();
  // Both forms need the action gate open, but only the plain one closes it; the Shift form leaves
  // it open for the next action.
  if (keymap.is_bound(KA_BUY, scancode) && g.action_ready && !p.ctrl && !p.alt) {
    const uint32_t carried = inventory.checksum(false), banked = inventory.checksum(true);
    if (!p.shift) {
      net.sckSend("b %" PRIu32 " %" PRIu32, carried, banked);
      g.action_ready = false;
      g.last_action_time = platform::now_ms();
    } else {
      net.sckSend("B %" PRIu32 " %" PRIu32, carried, banked);
    }
  }
  if (keymap.is_bound(KA_STATS, scancode)) {
    if (!p.ctrl && !p.alt) {
      // A one-shot switch, armed or disarmed by Alt with this key: the next plain press returns to
      // page 0 and clears it, and the press after that cycles the pages again.
      if (in.stats_key_resets) {
        d.set_statbox_page(0);
        in.stats_key_resets = false;
      } else {
        d.cycle_statbox_page(p.shift);
      }
      d.playerstats(true);
    } else if (only(true, p, false, true, false)) {
      d.toggle_sidemap_scale();
    } else if (only(true, p, false, false, true)) {
      in.stats_key_resets = !in.stats_key_resets;
    }
  }
  if (keymap.is_bound(KA_MAP, scancode)) view_map();
  if (character == CHAR_ESC) {
    // The hint shows only when Esc has no repeat mode to end, so the flags must be read before
    // stop_repeating.
    if (!in.repeat_use && !in.repeat_cast && !in.repeat_make)
      d.msg("Help: %c%s", COLOUR_YELLOW_GREEN, "Press F12 for menu.");
    in.stop_repeating();
  }
  if (character == ' ' && g.space_ready) {
    net.sckSend("^ k %d", static_cast<int>(me.map_level));
    g.space_ready = false;
    g.last_space_time = platform::now_ms();
    // Ends a smooth scroll at once; otherwise Client::draw_frame would go on working the offset
    // down to 0 over the player's delay.
    client.frames.scroll_offset = 0;
  }
  if (character == '?') {
    d.msg("Viewing help ... press ESC when done.");
    gc_interface_mode = HELP;
    d.show_help();
  }
}

// Plain F9 and F11 act once on the remembered item, while Shift with F9, F10 or F11 turns on a
// repeat mode. Each mode calls stop_repeating before setting its own flag, so the new mode
// replaces the old one instead of joining it.
void repeat_keys(const PassInput& p, int scancode) {
  ReadinessGates& g = client.gates;
  InputState& in = input_state;
  DisplayOps& d = display();
  const bool alive = player_alive();
  if (scancode == scan::F9 && !p.shift && alive && in.repeat_use_item.isValid() && g.use_ready) repeat_last_use();
  if (scancode == scan::F9 && p.shift) {
    in.stop_repeating();
    in.repeat_use = true;
    d.msg("Repeat use on.");
  }
  if (scancode == scan::F10 && p.shift) {
    in.stop_repeating();
    in.repeat_cast = true;
    d.msg("Repeat cast on.");
  }
  // Repeat making can't be switched on in werewolf or polymorphed form, nor before there is an
  // item to repeat.
  const bool own_form = me.get_health(HN_WEREWOLF_FORM) == 0 && me.get_health(HN_POLYMORPHED) == 0;
  if (scancode == scan::F11 && p.shift && own_form && in.repeat_item.isValid()) {
    in.stop_repeating();
    in.repeat_make = true;
    d.msg("Repeat make on.");
  }
  if (scancode == scan::F11 && !p.shift && alive && g.craft_ready) {
    request_make(in.repeat_item);
    g.craft_ready = false;
    g.last_craft_time = platform::now_ms();
  }
}

// Polymorph is tested first, so a polymorphed rider sends that request and not the mount's.
// Leaving a ship, or a mount on a wet cell, needs a direction, so only the mode changes here; on
// dry ground the request goes out at once with the player's own cell.
void exit_mount(const PassInput& p, int scancode) {
  if (!keymap.is_bound(KA_EXIT_MOUNT, scancode) || p.any_modifier() || !client.gates.action_ready) return;
  const bool polymorphed = me.get_health(HN_POLYMORPHED) != 0, mounted = me.get_health(HN_MOUNTED) != 0;
  const bool aboard = me.get_health(HN_PILOT) != 0 || me.get_health(HN_PASSENGER) != 0;
  if (polymorphed) {
    net.sckSend("X %d %d %d", 9, static_cast<int>(me.x), static_cast<int>(me.y));
  } else if ((mounted && cmap.is_wet(me.x, me.y)) || aboard) {
    display().msg("X-it ... which direction?");
    gc_interface_mode = EXIT_MOUNT;
  } else if (mounted) {
    display().msg("X-it mount!");
    net.sckSend("X %d %d %d", 0, static_cast<int>(me.x), static_cast<int>(me.y));
  }
}

void cycle_rage_bar() {
  // Steps 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0, reported as "Rage/mana bar: off".
  // The choice is also saved to the configuration.
  const int bar = (client_settings.rage_bar + 1) % 3;
  client_settings.rage_bar = bar;
  client_config.set("rage_bar", bar);
  client_config.save();
  static const char* const names[3][2] = {{"Rage/mana", "off"}, {"Rage", "on"}, {"Mana", "on"}};
  display().msg("%s bar: %s", names[bar][0], names[bar][1]);
}

// F9 to F12, the messages, chatting and the special combinations.
void command_keys(const PassInput& p, int scancode, int character) {
  InputState& in = input_state;
  DisplayOps& d = display();
  const bool alive = player_alive();
  // The stocks block only the repeat keys here; scrolling, chatting and the menu still work.
  if (me.get_health(HN_IN_STOCKS) == 0) repeat_keys(p, scancode);
  const int slot = hotkey_slot_of_key(scancode);
  if (p.shift && ((slot >= 0 && slot <= 9) || is_fkey(scancode)) && common_config.is_true("cast_with_words") && alive)
    start_spell_binding(slot, is_fkey(scancode));
  if (scancode == scan::PGUP) d.scroll_msgs_back();
  if (scancode == scan::PGDN) d.scroll_msgs_forward();
  if (scancode == scan::END) d.reset_msg_scroll();
  // A screenshot shares the gate for using items, so taking one also holds back a repeated use
  // with F9 until the gate reopens.
  if (scancode == scan::PRTSCR && client.gates.use_ready) {
    d.screenshot();
    client.gates.use_ready = false;
    client.gates.last_use_time = platform::now_ms();
  }
  const std::vector<std::string>& senders = dispatch.whisper_senders;
  const int reply = dispatch.whisper_reply_index;
  // The reply index may be negative or past the end of the list; both are ruled out before it
  // picks a name.
  if (keymap.is_bound(KA_TALK, scancode) && only(true, p, false, true, false) && reply >= 0 &&
      reply < static_cast<int>(senders.size()))
    open_chat("/msg " + senders[static_cast<size_t>(reply)] + " ");
  exit_mount(p, scancode);
  // All three modifiers and a dungeon master are needed. The packet dump switched here is read by
  // Client::handle_server_message, which then shows each line it takes.
  if (p.ctrl && p.alt && p.shift && me.is_dm()) {
    if (scancode == scan::D) {
      dispatch.packet_dump = !dispatch.packet_dump;
      d.msg("Packet dump: %s", dispatch.packet_dump ? "on" : "off");
    }
    if (scancode == scan::B) {
      in.show_objlist = !in.show_objlist;
      d.msg("Objlist: %s", in.show_objlist ? "on" : "off");
    }
  }
  if (p.alt && scancode == scan::F1 && !alive) net.sckSend("^ d");
  if (p.alt && scancode == scan::F3) cycle_rage_bar();
  if (p.alt && scancode == scan::F5) reload_client_scripts();
  if (scancode == scan::F12 && !p.shift && !p.alt && !p.ctrl) {
    gc_interface_mode = MENU;
    d.reset_menu();
  }
  // The toggle runs only once F12 and Ctrl have matched. A nonzero result ends the game: the
  // server is told, and quit_flag stops Client::run_main_loop before its next pass.
  if (scancode == scan::F12 && p.ctrl && d.toggle_fullscreen() != 0) {
    net.sckSend("q");
    quit_flag = true;
    gc_interface_mode = NORMAL;
  }
  if (scancode == scan::ENTER && !p.ctrl) open_chat(p.shift ? "/g " : "");
  // These three go by the character typed, not the key's position, and put their prefix on the
  // chat line.
  if (character == '/') open_chat("/");
  if (character == '\\') open_chat("/p ");
  if (character == '|') open_chat("/me ");
}

}  // namespace

// Only a hotkey that did something ends the key early; otherwise one key may act in several of the
// stages below. The panel keys work in any state of health, even for a dead or sleeping player.
void normal_mode_key(const PassInput& p) {
  const InputState& in = input_state;
  const int scancode = in.key_scancode, character = in.key_character;
  if (hotkey(p, scancode)) return;
  panel_keys(p, scancode, character);
  // Being held or asleep shuts off the command keys but not the key-map actions, which are instead
  // refused to the dead and to those in the stocks.
  const bool held = me.get_health(HN_HELD) != 0 || me.get_health(HN_ASLEEP) != 0;
  if (!held) command_keys(p, scancode, character);
  if (player_alive() && me.get_health(HN_IN_STOCKS) == 0) keymap_action_key(p);
}
