/*
 * Turns an option's number into a row of one table, which names its client.cfg key and says
 * whether the file stores the opposite sense. No value is cached here: each read asks
 * client_config, so a flip shows at the next read. The rest answers whether a modifier key is
 * down, from the press being handled or else from the keyboard.
 */
#include "client/options.h"

#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/ui.h"
#include "common/config.h"

Options options;

namespace {

struct OptionRow {
  const char* key;
  bool inverted;
};

// Row n belongs to the OptionIndex of value n, so both lists must keep the same order.
const OptionRow OPTIONS[NUM_OPTIONS] = {
    {"hide_bar", true},           {"music", false},
    {"hide_combat_messages", true}, {"old_lighting", false},
    {"fullscreen", false},        {"show_threat", false},
    {"disable_mouse", true},      {"dont_show_quake", true},
    {"fps", false},               {"no_block_msg", true},
    {"smooth_scrolling", false},  {"swap_get_keys", false},
    {"no_shadows", true},         {"no_splat_numbers", true},
    {"no_fps_limit", true},       {"smooth_scaling", false},
    {"large_crosshair", false},   {"no_attack_anims", true},
    {"disable_grey_areas", true}, {"log_chat", false},
    {"inv_search", false},        {"hide_spell_cooloff", true},
    {"tiles32", false},           {"no_background_sounds", true},
    {"spell_queueing", false},    {"disable_hotbar", true},
    {"hotbar_top", false},        {"right_click_context", false},
    {"remove_border", false},     {"disable_help_messages", false},
    {"large_message_font", false}, {"large_statbox", false},
};

bool valid(int n) { return n >= 0 && n < NUM_OPTIONS; }

}  // namespace

const char* Options::key(int n) { return valid(n) ? OPTIONS[n].key : ""; }

bool Options::get(int n) const {
  if (!valid(n)) return false;
  // A missing hide_bar reads false, and false != true answers true: the bar shows.
  return client_config.is_true(OPTIONS[n].key) != OPTIONS[n].inverted;
}

void Options::toggle(int n) {
  if (!valid(n)) return;
  // The raw value is flipped without regard to its sense, which turns get's answer round either
  // way.
  client_config.set(OPTIONS[n].key, client_config.is_true(OPTIONS[n].key) ? 0 : 1);
}

namespace {

// The modifier of the key being handled, as it was at the key's press; else held now.
bool modifier_down(int flag, bool library_flags) {
  const InputState& in = input_state;
  const KeyModifiers m = in.key_modifiers_known ? in.key_modifiers : keyboard().modifiers_now();
  return (m.pick(library_flags) & flag) != 0;
}

}  // namespace

bool key_shift_down() { return modifier_down(SHIFT_FLAG, client_settings.old_shift_func); }
bool key_ctrl_down() { return modifier_down(CTRL_FLAG, client_settings.old_ctrl_func); }
bool key_alt_down() { return modifier_down(ALT_FLAG, client_settings.old_alt_func); }
