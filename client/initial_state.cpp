/*
 * Parses the lines a client receives at login and builds its checksum reply. The INIT and settings
 * parsers strip the leading word, scan the fields in order into the struct, and judge the line by
 * how many converted. The spell readers instead keep whatever came before the first bad number,
 * while the item hotkeys are set all together or not at all.
 */
#include "client/initial_state.h"

#include <string_view>
#include <vector>

#include "common/data/spells.h"
#include "common/encoding.h"
#include "common/field_scanner.h"
#include "common/net/transfer.h"
#include "common/strings.h"
#include "world/creatures/player.h"

namespace {

constexpr size_t MAX_NAME = 1000;

// Clamps instead of wrapping: 40000 becomes 32767.
short to_short(int v) { return static_cast<short>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The fields after a leading word that must be exactly `word`.
bool after_word(const std::string& line, std::string_view word, std::string_view& rest) {
  if (line.compare(0, word.size(), word) != 0) return false;
  // The view points into line, which must outlive it.
  rest = std::string_view(line).substr(word.size());
  return true;
}

}  // namespace

bool parse_init_line(const std::string& line, InitLine& out) {
  std::string_view rest;
  if (!after_word(line, "INIT", rest)) return false;
  FieldScanner in(rest);
  int race = 0, cls = 0;
  in.dec(out.id).dec(out.dm).dec(out.permadeath).dec(out.class_cap).dec(out.skill_cap).dec(out.remort);
  in.dec(out.selective_cap).dec(out.stat_cap).text(out.name, MAX_NAME).letter(out.gender).dec(race).dec(cls);
  // Eight numbers, the name, the gender, the race and the class make 12. A rejected line may
  // already have filled part of out.
  if (in.converted() != 12) return false;
  out.race = to_short(race);
  out.cls = to_short(cls);
  // Levels a remort costs, multiplied by the player's remorts for the level-up notice.
  out.remort = to_short(out.remort);
  return true;
}

bool parse_settings_line(const std::string& line, SettingsLine& out) {
  std::string_view rest;
  if (!after_word(line, "p", rest)) return false;
  FieldScanner in(rest);
  in.dec(out.player_levels).dec(out.armour_scaled).dec(out.permanent_death).flt(out.stat_value).flt(out.unused);
  in.dec(out.max_level).dec(out.level_up_orbs).dec(out.enforced_pvp).dec(out.enforced_pvp_min_level);
  in.dec(out.disable_level_req).dec(out.dungeon_flying);
  return in.converted() == 11;
}

bool read_hotkey_line(const std::string& line, Item (&binds)[60]) {
  std::vector<std::string> fields;
  split(line, " ", fields);
  if (fields.size() < 60) return false;
  for (size_t i = 0; i < 60; ++i) binds[i].setFromStr(fields[i]);
  return true;
}

void read_spell_binds(const std::string& line, int (&binds)[60]) {
  FieldScanner in(line);
  for (int& bind : binds) {
    // Read into a temporary, so the slot where reading stops keeps its old value, as do those
    // after it.
    int v = 0;
    if (in.dec(v).failed() || in.range_error()) return;
    bind = v;
  }
}

void learn_known_spells(const std::string& line, Player& player) {
  FieldScanner in(line);
  for (;;) {
    int id = -1;
    in.dec(id);
    // The end of the line also fails the scan, which is what ends the loop.
    if (in.failed() || in.range_error() || !spells.is_valid_id(id)) return;
    player.learn_spell(id);
  }
}

std::string checksum_line() {
  std::string line = "Y ";
  for (int i = 0; i < NUM_SHARED_DATA_FILES; ++i) {
    if (i > 0) line += ':';
    // No file names are sent, so a sum is identified only by its position in shared_data_files.
    append_format(line, "%x", static_cast<unsigned>(file_crc32(shared_data_files[i])));
  }
  return line;
}
