#include "client/options.h"

#include "client/client_settings.h"
#include "client/ui.h"
#include "common/config.h"

Options options;

namespace {

struct OptionRow {
  const char* key;
  bool inverted;
};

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
  return client_config.is_true(OPTIONS[n].key) != OPTIONS[n].inverted;
}

void Options::toggle(int n) {
  if (!valid(n)) return;
  client_config.set(OPTIONS[n].key, client_config.is_true(OPTIONS[n].key) ? 0 : 1);
}

bool key_shift_down() {
  if (client_settings.old_shift_func) return (keyboard().shift_flags() & SHIFT_FLAG) != 0;
  return keyboard().key_down(scan::LSHIFT) || keyboard().key_down(scan::RSHIFT);
}

bool key_ctrl_down() {
  if (client_settings.old_ctrl_func) return (keyboard().shift_flags() & CTRL_FLAG) != 0;
  return keyboard().key_down(scan::LCONTROL) || keyboard().key_down(scan::RCONTROL);
}

bool key_alt_down() {
  if (client_settings.old_alt_func) return (keyboard().shift_flags() & ALT_FLAG) != 0;
  return keyboard().key_down(scan::ALT) || keyboard().key_down(scan::ALTGR);
}
