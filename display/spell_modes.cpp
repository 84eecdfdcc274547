// Spells and abilities: the ability list with its hotkey binding (ABILITY), the direction
// of a cast (CASTDIR), and a spell typed by its letters to cast (CAST) or to bind
// (BIND_KEY).
#include <cctype>
#include <string>

#include "client/client.h"
#include "client/directions.h"
#include "client/hotkeys.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/options.h"
#include "client/spell_casting.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/data/spells.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "display/list_choice.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"

namespace {

constexpr size_t MAX_SPELL_LETTERS = 10;

// Puts a spell (-1: none) on a hotkey slot in place of its item, tells the server, and
// takes it off every other slot that held it.
void store_spell_binding(int slot, int spell) {
  net.sckSend("n s %d %x", slot, static_cast<unsigned>(spell));
  me.spell_binds[slot] = spell;
  me.item_binds[slot] = Item();
  if (spell == -1) return;
  for (int i = 0; i < MAX_BINDS; ++i) {
    if (i == slot || me.spell_binds[i] != spell) continue;
    me.spell_binds[i] = -1;
    net.sckSend("n s %d -1", i);
  }
}

// The slot the key binds in the ability list: an F key without Alt, any other slotted key
// with Alt; a right click on a row binds the right button's slots. -1: no binding.
int ability_binding_slot() {
  const int scancode = input_state.key_scancode;
  const PointerState& ptr = client.pointer;
  if (ptr.released[1] && list_row_clicked()) return key_ctrl_down() ? SLOT_CTRL_RIGHT_BUTTON : SLOT_RIGHT_BUTTON;
  const int slot = hotkey_slot_of_key(scancode);
  const bool alt = key_alt_down(), fkey = is_fkey(scancode);
  if (alt == fkey || slot < 0 || slot >= MAX_BINDS || ptr.released[0]) return -1;
  return slot;
}

void bind_highlighted_ability(int slot) {
  DisplayOps& disp = display();
  int spell = static_cast<int>(disp.get_highlighted_list_item(selection_list).code);
  if (me.spell_binds[slot] == spell) {
    disp.msg("Spell/ability unbound!");
    spell = -1;
  } else {
    disp.msg("Bind successful! (%s=%s, %s)", hotkey_slot_label(slot).c_str(),
             spells.get_full_spell_name(spell, false).c_str(), key_combo_name(slot, false).c_str());
  }
  store_spell_binding(slot, spell);
  disp.draw_select_list(selection_list, false);
}

void choose_ability() {
  InputState& in = input_state;
  const int slot = ability_binding_slot();
  if (slot >= 0) {
    bind_highlighted_ability(slot);
    return;
  }
  if (client.pointer.released[1] || !in_game) return;
  const Item choice = choose_list_item(SELECT_ABILITY);
  if (nothing_chosen(choice)) return;
  gc_interface_mode = NORMAL;
  if (list_left(choice)) {
    display().msg("Cancelled!");
    close_list();
    return;
  }
  const std::string name = spells.get_spell_str(static_cast<int>(choice.code));
  const bool needs_direction = me.hp > 0 && cast_spell(name, true) == CAST_NEEDS_DIRECTION;
  in.last_spell = name;
  if (!needs_direction) {
    close_list();
    return;
  }
  // The direction is asked over the play window: the side panel keeps its picture.
  gc_interface_mode = CASTDIR;
  display().close_side_list();
  selection_list.clear();
}

void cast_direction() {
  if (input_state.key_scancode == scan::F10) return;
  if (key_is_esc()) {
    display().msg("Casting cancelled!");
  } else if (key_gives_direction()) {
    int x = 0, y = 0;
    key_to_target_cell(input_state.key, PAD_NONE, x, y);
    BeingView being;
    use_ability_at(x, y, being_at(x, y, being) ? being.id : -1);
  } else {
    use_ability_at(me.x, me.y, -1);
  }
  end_action();
}

bool spell_letter(int c) {
  return (std::islower(c) || std::isdigit(c)) && !spells.get_word(static_cast<char>(c)).empty();
}

void leave_spell_entry() {
  input_state.caret = -1;
  display().hide_input_line();
}

void bind_typed_spell(int id) {
  const int slot = input_state.bind_slot;
  if (slot < 0 || slot >= MAX_BINDS) return;
  const bool fkey_slot = slot > 9;
  const std::string combo = key_combo_name(slot, false);
  display().msg("Bind successful! (%s%d=%s%s%s)", fkey_slot ? "F" : "", fkey_slot ? slot - 9 : slot,
                spells.get_full_spell_name(id, false).c_str(), fkey_slot ? ", " : "", combo.c_str());
  store_spell_binding(slot, id);
}

// Enter: the typed letters name the spell to cast or to bind.
void finish_typed_spell(int mode) {
  InputState& in = input_state;
  const std::string letters = in.spell_letters;
  const int id = spells.get_spell_id(letters);
  gc_interface_mode = NORMAL;
  leave_spell_entry();
  if (letters.empty()) {
    display().msg("What spell?");
    return;
  }
  if (id < 0 || (!spells.cast_with_words(id) && !me.is_dm())) {
    display().msg("Invalid spell!");
    return;
  }
  if (mode == BIND_KEY) {
    bind_typed_spell(id);
    return;
  }
  if (me.hp > 0 && cast_spell(letters, true) == CAST_NEEDS_DIRECTION)
    gc_interface_mode = CASTDIR;
  else
    display().playerstats(false);
  in.last_spell = letters;
}

void type_spell(int mode) {
  TraceScope ts("type spell");
  InputState& in = input_state;
  const char* const prompt = mode == CAST ? "Spell/ability: " : "Bind spell: ";
  const int c = in.key_character;
  if (spell_letter(c) && in.spell_letters.size() < MAX_SPELL_LETTERS) {
    in.spell_letters += static_cast<char>(c);
    ts.log("current spell is %s", in.spell_letters.c_str());
    in.input_text += spells.get_word(static_cast<char>(c)) + " ";
    in.caret = NO_CARET;
    display().draw_input_line(prompt);
  } else if (in.key_scancode == scan::BACKSPACE && !in.spell_letters.empty()) {
    const size_t word = spells.get_word(in.spell_letters.back()).size() + 1;
    in.spell_letters.pop_back();
    in.input_text.erase(in.input_text.size() >= word ? in.input_text.size() - word : 0);
    display().draw_input_line(prompt);
  } else if (key_is_esc()) {
    display().msg("Cancelled!");
    gc_interface_mode = NORMAL;
    leave_spell_entry();
  } else if (key_is_enter() && in_game) {
    finish_typed_spell(mode);
  }
}

}  // namespace

void make_spell_mode_key(int mode) {
  switch (mode) {
    case MAKE:
    case MAKE_CHOOSE_MAT:
    case LEVEL_UP: make_level_up_mode_key(mode); break;
    case ABILITY: choose_ability(); break;
    case CASTDIR: cast_direction(); break;
    case CAST:
    case BIND_KEY: type_spell(mode); break;
    default: break;
  }
}
