/*
 * Turns the lines of the spell file into rows indexed by spell id and answers lookups on them.
 * load() starts from an empty table, passes each line with enough fields to store_line(), then
 * calls rebuild_index(), because the two name indexes hold row numbers and must follow any change
 * of rows. Class letters and skill names become numbers through sc as lines are stored, so rows
 * keep the numbers sc gave at that moment. The getters check the id and return a fixed fallback
 * for one outside the table.
 */
#include "common/data/spells.h"

#include <algorithm>
#include <string_view>

#include "common/config.h"
#include "common/data/data_file.h"
#include "common/data/skills_classes.h"
#include "common/log.h"
#include "common/strings.h"

Spells spells;

namespace {

const char* const kSpellsFile = "dat/spells.txt";

const char* const kLetterWords[26] = {"An",  "Bet", "Corp", "Des",  "Ex",    "Flam", "Grav",
                                      "Hur", "In",  "Jux",  "Kal",  "Lor",   "Mani", "Nox",
                                      "Ort", "Por", "Quas", "Rel",  "Sanct", "Tym",  "Uus",
                                      "Vas", "Wis", "Xen",  "Ylem", "Zu"};
const char* const kDigitWords[10] = {"0", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};

bool valid_word(char c) {
  TraceScope trace("spellcls:valid_word", false);
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

void Spells::store_line(const std::vector<std::string>& f) {
  uint32_t id = parse_hex(f[0]);
  // This bound also limits the resize below to 4096 rows.
  if (id > MAX_SPELL_ID) {
    writelog("invalid spell id - must be within 0-0x%x", MAX_SPELL_ID);
    return;
  }
  // Ids may come in any order. Gaps become default rows that still pass is_valid_id(): ids 1 and 5
  // alone give six rows, 0 to 5. The reference is taken only after the resize, which may move the
  // rows.
  if (id >= rows.size()) rows.resize(static_cast<std::size_t>(id) + 1);
  spell_struct& s = rows[id];
  s.name = f[1];
  s.full_name = f[2];
  s.func_name = f[3];
  s.req = f[4];
  s.lvl = str_to_int(f[5]);
  max_level = std::max(max_level, s.lvl);
  s.circle = str_to_int(f[6]);
  // A second line with the same id adds its classes to the first one's.
  for (char letter : f[7]) s.classes.push_back(static_cast<int16_t>(sc.get_class_nr(letter)));
  s.cost_type = first_char(f[8]);
  s.skill = sc.get_skill_nr(f[9]);
  s.skill_req = str_to_int(f[10]);
  s.cost = str_to_int(f[11]);
  s.cooloff = str_to_int(f[12]);
  // Cleared first, so that a word other than the two below means no target mode, even when an
  // earlier line with this id had set one.
  s.target_mode = TARGET_NONE;
  if (f[13] == "directional") s.target_mode = TARGET_DIRECTIONAL;
  if (f[13] == "autotarget") s.target_mode = TARGET_AUTO;
  s.req_targ = f[14] == "y";
  s.item = Item(static_cast<int32_t>(parse_hex(f[15])));
  s.parameters = f[16];
  s.wav = f[17];
  s.effect_nr = str_to_int(f[18]);
  s.can_target_player = f[19] == "y";
  // The description is optional, as load() asks for 20 fields only. A line without it leaves the
  // text an earlier line with the same id stored.
  if (f.size() >= 22) s.text = trim2(f[21], true);
}

void Spells::rebuild_index() {
  by_name_.clear();
  by_func_.clear();
  // emplace keeps the first id of a name, as a front-to-back search would find.
  for (int id = 0; id < static_cast<int>(rows.size()); ++id) {
    if (!rows[id].name.empty()) by_name_.emplace(rows[id].name, id);
    by_func_.emplace(rows[id].func_name, id);
  }
}

int Spells::load() {
  TraceScope trace("Spells::load");
  // The rows are read afresh, but the old ones are kept until the file has been read: a
  // reload while players play must not leave every spell unknown.
  std::vector<spell_struct> old_rows;
  // Starting empty makes spells dropped from the file disappear, and keeps store_line() from
  // appending classes to those of the previous load.
  old_rows.swap(rows);
  bool opened = for_each_data_line(kSpellsFile, [&](const DataFields& f, int line_no) {
    if (has_fields(f, 20, kSpellsFile, line_no)) store_line(f);
    return true;
  });
  if (!opened) {
    writelog("dat/spells.txt not found");
    // The indexes have not been touched yet, so they still match the restored rows.
    rows.swap(old_rows);
    return 1;
  }
  rebuild_index();
  return 0;
}

std::string Spells::get_spell_str(int id) const { return is_valid_id(id) ? rows[id].name : "invalid"; }

std::string Spells::get_spell_func_name(int id) const { return is_valid_id(id) ? rows[id].func_name : ""; }

std::string Spells::get_req(int id) const { return is_valid_id(id) ? rows[id].req : ""; }

std::string Spells::get_parameters(int id) const { return is_valid_id(id) ? rows[id].parameters : ""; }

Item Spells::get_item(int id) const { return is_valid_id(id) ? rows[id].item : Item(); }

bool Spells::class_can_use(int id, int cls) const {
  if (!is_valid_id(id)) return false;
  const std::vector<int16_t>& classes = rows[id].classes;
  return std::find(classes.begin(), classes.end(), cls) != classes.end();
}

std::string Spells::get_description(int id) const { return is_valid_id(id) ? rows[id].text : ""; }

// A spell without its own sound file gets one built from its name: "abc" gives sound/sp_abc.wav.
std::string Spells::get_wav_name(int id) const {
  if (!is_valid_id(id)) return "sound/cast.wav";
  const spell_struct& s = rows[id];
  if (!s.wav.empty()) return "sound/" + s.wav;
  return "sound/sp_" + s.name + ".wav";
}

std::string Spells::get_full_spell_name(int id, bool plain) const {
  if (!is_valid_id(id)) return "invalid";
  const spell_struct& s = rows[id];
  // Spoken words replace the display name only if the caller did not ask for the plain form and
  // the school is cast with words. The name is then spelled out character by character: "an4"
  // becomes "An Nox IV".
  bool words = !plain && cast_with_words(id);
  if (!words) return s.full_name.empty() ? s.name : s.full_name;
  std::string spoken;
  for (std::size_t i = 0; i < s.name.size(); ++i) {
    if (i > 0) spoken += ' ';
    spoken += get_word(s.name[i]);
  }
  return spoken;
}

std::string Spells::get_full_spell_name(const std::string& name, bool plain) const {
  return get_full_spell_name(get_spell_id(name), plain);
}

int Spells::get_success_chance(int id, float skill) const {
  int circle = get_circle(id);
  int req = get_skill_req(id);
  if (circle == 0) return 99;
  if (req > 0 && skill >= req) return 99;
  // A positive skill requirement is a hard threshold: reaching it gave 99 above, missing it gives
  // 0. Below this line the circle is positive and no requirement is set.
  if (circle < 0 || req > 0) return 0;
  if (common_config.is_true("spell_levels")) {
    return skill < common_config.get_float("spell_skill_bracket") * circle ? 0 : 99;
  }
  // The chance is 50 at ten skill points per circle and moves 2.5 for each point away from that.
  // For circle 3, skill 34 gives 60 and skill 20 gives 25; the clamp and the cast keep it a whole
  // number from 0 to 99.
  double chance = 50.0 + (skill - 10.0 * circle) * 50.0 / 20.0;
  chance = std::clamp(chance, 0.0, 99.0);
  return static_cast<int>(chance);
}

bool Spells::cast_with_words(int id) const {
  if (!is_valid_id(id)) return false;
  // Asked for every spell name shown: the setting is read in place, not copied or split,
  // yet still at each call so that a change at run time takes effect.
  const std::string* setting = common_config.find("cast_with_words_skills");
  std::string_view rest = setting ? std::string_view(*setting) : std::string_view();
  // Each round tests the text before the next comma. Without a comma, substr takes the whole rest,
  // so the last entry is tested before the loop ends.
  for (;;) {
    std::size_t comma = rest.find(',');
    if (sc.get_skill_nr(rest.substr(0, comma)) == rows[id].skill) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

int Spells::get_spell_id(const std::string& name) const {
  if (name.empty()) return -1;
  auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

int Spells::get_spell_id_from_func(const std::string& func_name) const {
  auto it = by_func_.find(func_name);
  return it == by_func_.end() ? -1 : it->second;
}

bool Spells::is_staff_school(int skill) {
  // Read once per run: later reloads keep the list.
  if (!staff_schools_read_) {
    // A flag, rather than a test for an empty list, marks the setting as read, so an empty setting
    // is not fetched again on each call.
    staff_schools_read_ = true;
    std::string setting = common_config.get("staff_schools");
    if (!setting.empty()) {
      std::vector<std::string> schools;
      split(setting, ",", schools);
      for (const std::string& school : schools) staff_school_skills.push_back(sc.get_skill_nr(school));
    }
  }
  return std::find(staff_school_skills.begin(), staff_school_skills.end(), skill) != staff_school_skills.end();
}

std::string Spells::get_word(char letter) const {
  TraceScope trace("spellcls:get_word", false);
  // This check keeps the table indexes below in range: 'c' gives index 2, "Corp", while a capital
  // letter is turned away.
  if (!valid_word(letter)) {
    trace.log("invalid word for letter %c", letter);
    return "";
  }
  if (letter >= 'a' && letter <= 'z') return kLetterWords[letter - 'a'];
  return kDigitWords[letter - '0'];
}
