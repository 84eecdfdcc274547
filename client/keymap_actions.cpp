// The key-map actions of a key in the normal mode: most ask for a direction or open a
// list on the side panel; a few send their request at once.
#include <cinttypes>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/item_lists.h"
#include "client/item_messages.h"
#include "client/keymap.h"
#include "client/local_player.h"
#include "client/normal_input.h"
#include "client/object_lists.h"
#include "client/options.h"
#include "client/ranged_fire.h"
#include "client/requests.h"
#include "client/start_flags.h"
#include "client/targeting.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "platform/clock.h"

namespace {

// Pairs one key press's modifiers with its scancode, so that each action can test binding and
// modifiers together. It holds the modifiers by reference and so must not outlive the call that
// made it.
struct Keys {
  const PassInput& p;
  int scancode;
  bool on(int action) const { return keymap.is_bound(action, scancode); }
  bool none() const { return !p.any_modifier(); }
  // Leaves shift free: the actions tested with this read shift themselves to choose between two
  // variants.
  bool no_alt_ctrl() const { return !p.alt && !p.ctrl; }
};

bool only_shift(const PassInput& p) { return p.shift && !p.ctrl && !p.alt; }

bool werewolf() { return me.get_health(HN_WEREWOLF_FORM) != 0; }

// Sends nothing itself: it only prompts and sets the mode in which the direction is awaited.
void ask_direction(const char* what, int mode) {
  display().msg("%s ... which direction?", what);
  gc_interface_mode = mode;
}

// Fills selection_list and opens it on the side panel; false (after `empty`) when the
// list came out empty.
bool open_list(int entries, const std::string& empty, int select_mode) {
  // The caller's construct call has already filled selection_list and gives its count here, so
  // zero entries means there is nothing to show.
  if (entries <= 0) {
    display().msg("%s", empty.c_str());
    return false;
  }
  display().select_item(selection_list, DisplayOps::SIDE_LIST_ROWS, select_mode);
  return true;
}

void use_list(const Keys& k, int mode, const char* question, const char* forced, const char* empty) {
  const bool forced_use = k.p.shift;
  // An empty list returns before the mode is set, so the interface stays in the mode it was in.
  if (!open_list(construct_item_list(selection_list, mode), empty, SELECT_NORMAL)) return;
  display().msg("%s", forced_use ? forced : question);
  // Shift+drink, for example, shows "Use potion ..." and sets FORCEUSEDIR, while drink alone asks
  // its question and sets USE.
  gc_interface_mode = forced_use ? FORCEUSEDIR : USE;
}

void cast_key(const Keys& k) {
  if (!client.gates.cast_ready) {
    display().msg("You must wait before using another ability.");
    return;
  }
  // With this setting on, the plain key starts typed input and shift still reaches the list; with
  // it off, both open the list.
  if (common_config.is_true("cast_with_words") && !k.p.shift) {
    gc_interface_mode = CAST;
    // Letters and caret left from earlier typing would otherwise become part of the new spell.
    input_state.input_text.clear();
    input_state.spell_letters.clear();
    input_state.caret = NO_CARET;
    display().draw_input_line("Spell/ability: ");
    return;
  }
  if (!open_list(construct_ability_list(selection_list), "You have no abilities!", SELECT_ABILITY)) return;
  display().msg("Select spell/ability to use ...");
  gc_interface_mode = ABILITY;
}

// Shift picks the kind of target, alt toggles the lock and the bare key toggles the crosshair; a
// combination with ctrl does nothing.
void crosshair_key(const Keys& k) {
  InputState& in = input_state;
  DisplayOps& d = display();
  if (k.p.shift && !k.p.ctrl) {
    int& type = client_settings.target_type;
    // A negative type starts at 0, and the last kind, TARGET_TYPES - 1, wraps round to 0.
    type = type < 0 ? 0 : (type + 1) % TARGET_TYPES;
    static const char* const kinds[] = {"all", "good", "evil"};
    if (type == TARGET_PARTY)
      d.msg("Targeting party members.");
    else
      d.msg("Targeting %s creatures.", kinds[type]);
    client_config.set("target_type", type);
    client_config.save();
    // The old target may not be of the new kind, so it is forgotten before another is chosen.
    in.current_target_id = -1;
    d.draw_window(target_list, false);
    // Reads the crosshair's state from before this key, so the flag must be set only after the
    // choice.
    if (in.crosshair_on)
      next_target();
    else
      pick_target();
    in.crosshair_on = true;
    d.playerstats(false);
  } else if (k.p.alt && !k.p.ctrl) {
    in.target_lock = !in.target_lock;
    d.msg("Target %s", in.target_lock ? "locked" : "unlocked");
    // Notes the current target on unlocking as well as on locking.
    in.locked_target_id = in.current_target_id;
  } else if (k.none()) {
    in.crosshair_on = !in.crosshair_on;
    d.msg("Crosshair %s", in.crosshair_on ? "on" : "off");
    if (in.crosshair_on) pick_target();
  }
}

// The first ranged weapon among the hotkeys that the player may use and that is no
// cursed one; the empty item when none.
Item ranged_hotkey_weapon() {
  // The order of the hotkeys decides between several fit weapons. The quantity is checked because
  // a hotkey can name an item no longer carried.
  for (const Item& item : me.item_binds)
    if (wl.is_ranged(item) && !is_cursed(item) && me.check_requirement(item) == 0 && inventory.get_qty(item) > 0)
      return item;
  return Item();
}

void fire_key() {
  // A pilot fires cannons by direction, whatever weapon is in hand.
  if (me.get_health(HN_PILOT) != 0) {
    ask_direction("Fire cannons", FIRE);
    return;
  }
  // A copy, since readying another weapon changes me.weapon and this one may have to be readied
  // again.
  const Item wielded = me.weapon;
  bool swapped = false;
  if (!wl.is_ranged(wielded)) {
    const Item ranged = ranged_hotkey_weapon();
    // A cursed weapon can't be put away, so the swap is refused here; with no ranged weapon to
    // swap to, the general message below is given instead.
    if (ranged.isValid() && is_cursed(wielded)) {
      display().msg("You can't shoot your %s because your %s is welded to your hand!", wl.get_name(ranged).c_str(),
                    wl.get_name(wielded).c_str());
      return;
    }
    if (ranged.isValid()) {
      ready_item(ranged);
      swapped = true;
    }
  }
  // Reads me.weapon afresh, so that a weapon just readied counts; this relies on ready_item having
  // updated it by the time it returns.
  if (!wl.is_ranged(me.weapon)) {
    display().msg("Shooting requires ranged weapon or captaincy of ship!");
    return;
  }
  // The shot is tried in either case; the former weapon comes back only when the shot failed and a
  // swap was made for it.
  if (!fire_missile(swapped) && swapped) ready_item(wielded);
}

void get_key(const Keys& k) {
  // The option reverses shift: without it shift+get picks up around the player and get alone asks
  // for a direction, with it the other way round.
  const bool here = options.get(OPT_SWAP_GET_KEYS) ? !k.p.shift : k.p.shift;
  if (here) {
    request_pick_up_around();
    return;
  }
  ask_direction("Get", k.p.ctrl ? GETONE : GET);
}

// The setting's name ends in the action's number: action 7 would be turned off by
// "disable_keymap_7".
bool keymap_disabled(int action) { return common_config.is_true(sprintf_to_string("disable_keymap_%d", action)); }

void inventory_key(const Keys& k) {
  const bool bank = k.p.shift;
  const char* what = bank ? "bank vault" : "inventory";
  // Cleared before the checks below, so it is reset even when no list opens.
  dispatch.trade_partner_id = -1;
  if (bank && !bank_synced) {
    display().msg("TIP: you need to go to the bank first to sync your bank account before you can sort it!");
    return;
  }
  const int entries = construct_item_list(selection_list, bank ? LIST_BANK : LIST_ALL);
  if (!open_list(entries, sprintf_to_string("You have nothing in your %s.", what),
                 bank ? SELECT_VIEW_BANK : SELECT_VIEW_INV))
    return;
  display().msg("Rearranging %s (use shift+arrow or shift+wheel to move an item) ...", what);
  gc_interface_mode = bank ? VIEW_BANK : VIEW_INV;
}

void ready_key(const Keys& k) {
  if (werewolf() || me.get_health(HN_POLYMORPHED) != 0) {
    display().msg("Must be in non-polymorphed form!");
    return;
  }
  const bool everything = k.p.shift;
  // Shift offers the whole inventory in place of the shorter list of things to ready.
  const int entries = everything ? construct_item_list(selection_list, LIST_ALL) : construct_ready_list(selection_list);
  if (!open_list(entries, everything ? "You have nothing at all to equip." : "You have nothing to equip.",
                 SELECT_READY))
    return;
  display().msg("Readying arms ...");
  gc_interface_mode = READY;
}

void drop_key(const Keys& k) {
  // Alt lists the same items sorted by weight.
  const int entries = k.p.alt ? construct_item_list_sorted_weight(selection_list, LIST_ALL)
                              : construct_item_list(selection_list, LIST_ALL);
  if (!open_list(entries, "You don't have anything to drop!", SELECT_NORMAL)) return;
  // Looked up at each use, so that the hint names the key bound now.
  const std::string key = keymap.key_name(KA_DROP, false);
  display().msg("Drop ... select item ...");
  display().msg(
      "To multi-drop, hit %s (or CTRL+%s when /searching) or right-click to flag items to drop, then hit Enter to "
      "finish or ESC to cancel.",
      key.c_str(), key.c_str());
  gc_interface_mode = DROPALL;
}

void level_up_key() {
  InputState& in = input_state;
  display().msg(
      "Press %c to bump %s, %c to bump %s, and %c to bump %s. You have %d point(s) to distribute. Press ESC to "
      "cancel.",
      sc.get_stat_key(1), sc.get_stat_name(1).c_str(), sc.get_stat_key(2), sc.get_stat_name(2).c_str(),
      sc.get_stat_key(3), sc.get_stat_name(3).c_str(), in.level_up_points);
  gc_interface_mode = LEVEL_UP;
  // Each distribution starts with no bumps counted and with the points at hand saved as they stood
  // before any was spent.
  for (int& bumps : in.level_up_bumps) bumps = 0;
  in.level_up_saved_points = in.level_up_points;
}

}  // namespace

// The tests are separate ifs, not a chain, so a key bound to two actions can run both, and the
// later one then decides the mode. The scancode comes from input_state, which must already hold
// this key.
void keymap_action_key(const PassInput& p) {
  const Keys k{p, input_state.key_scancode};
  ReadinessGates& g = client.gates;
  InputState& in = input_state;
  const int64_t now = platform::now_ms();
  if (k.on(KA_ACTIVATE) && k.none() && g.action_ready) ask_direction("Activate", ACTIVATE);
  if (k.on(KA_CAST) && k.no_alt_ctrl()) cast_key(k);
  if (k.on(KA_CROSSHAIR)) crosshair_key(k);
  if (k.on(KA_DRINK) && k.no_alt_ctrl() && !werewolf() && g.use_ready)
    use_list(k, LIST_DRINKABLE, "What would you like to drink?", "Use potion ...",
             "You don't have anything to drink!");
  if (k.on(KA_DROP) && !p.shift && !p.ctrl) drop_key(k);
  if (k.on(KA_EAT) && k.no_alt_ctrl() && g.use_ready)
    use_list(k, LIST_FOOD, "What would you like to eat?", "Use food ...", "You have nothing to eat.");
  if (k.on(KA_FIRE) && k.none() && g.attack_ready) fire_key();
  if (k.on(KA_GET) && !p.alt && g.action_ready) get_key(k);
  if (k.on(KA_HIDE) && !keymap_disabled(KA_HIDE)) {
    const bool hiding = me.get_health(HN_HIDING) != 0;
    // The bare key starts hiding and shift ends it, each only from the opposite state. Only
    // starting needs the gate and closes it.
    if (k.none() && g.hide_ready && !hiding) {
      net.sckSend("I 1");
      g.hide_ready = false;
      g.last_hide_time = now;
      in.stop_repeating();
    } else if (only_shift(p) && hiding) {
      net.sckSend("I 0");
    }
  }
  if (k.on(KA_IGNITE) && k.no_alt_ctrl() && g.use_ready) {
    net.sckSend("z %d", p.shift ? 0 : 1);
    // Closing the gate along with the request keeps a repeated key from sending another until the
    // gate opens again.
    g.use_ready = false;
    g.last_use_time = now;
  }
  if (k.on(KA_INVENTORY) && k.no_alt_ctrl()) inventory_key(k);
  if (k.on(KA_LOOK) && k.none() && g.action_ready) ask_direction("Look", LOOK);
  if (k.on(KA_MEDITATE) && k.none() && !werewolf() && g.action_ready && !keymap_disabled(KA_MEDITATE)) {
    net.sckSend("e");
    in.stop_repeating();
  }
  // The list is built last in the condition, so selection_list is left alone unless this key
  // really means reading.
  if (k.on(KA_READ) && k.none() && !werewolf() &&
      open_list(construct_item_list(selection_list, LIST_READABLE), "You don't have anything to read!",
                SELECT_NORMAL)) {
    display().msg("What would you like to read?");
    gc_interface_mode = USE;
  }
  if (k.on(KA_READY) && k.no_alt_ctrl()) ready_key(k);
  if (k.on(KA_SEARCH) && k.no_alt_ctrl() && g.action_ready)
    ask_direction(p.shift ? "Open" : "Search (and open)", p.shift ? OPEN : SEARCH);
  if (k.on(KA_TALK) && k.none()) ask_direction("Talk", TALK);
  // Shift both widens the list to all items and, inside use_list, makes the use a forced one.
  if (k.on(KA_USE) && k.no_alt_ctrl() && !werewolf() && g.use_ready)
    use_list(k, p.shift ? LIST_ALL : LIST_USABLE, "Use which item?", "Use which item?",
             "You have nothing in your inventory.");
  // A fixed key, not one from the key map, and it acts only while there are points to distribute.
  if (k.scancode == scan::F2 && p.alt && !p.shift && !p.ctrl && in.level_up_points > 0) level_up_key();
}
