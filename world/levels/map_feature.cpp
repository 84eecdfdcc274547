/*
 * Turns feature type numbers into the words of a feature file and back, both ways through one
 * table whose positions are the type numbers.
 */
#include "world/levels/map_feature.h"

#include <array>

namespace {

constexpr std::array<std::string_view, NUM_FEATURES> kFileNames = {
    "lv_change",  "sign",        "trig_mess",    "trig_dark",   "spawner",           "trig_tele",
    "trig_trap",  "quest_start", "quest_end",    "trig_barrier", "trig_lock",        "trig_lock_nopick",
    "sanct",      "lv_chg_xy",   "portal",       "trap_door",   "start_pos",         "ticket",
    "no_pvp_area", "jail",       "no_blink",     "arena",       "portal_area",       "player_merch_spot",
    "no_mark",    "hook",        "shrine",       "bind_spot",   "flag_spawn",        "ctf_map",
    "betting_ring", "clan_hall", "step_script",  "switch",      "secret_door",       "exit",
    "res square"};

}  // namespace

// A number outside the table, such as the -2 of FEATURE_NEWSTYLE, gives the empty text.
std::string_view feature_file_name(int typ) {
  return typ >= 0 && typ < NUM_FEATURES ? kFileNames[static_cast<size_t>(typ)] : std::string_view();
}

// "T" is tested first because it is no table entry and would otherwise give -1.
int feature_type_from_name(std::string_view word) {
  if (word == "T") return FEATURE_NEWSTYLE;
  for (size_t i = 0; i < kFileNames.size(); ++i)
    if (kFileNames[i] == word) return static_cast<int>(i);
  return FEATURE_NONE;
}
