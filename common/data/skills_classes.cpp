/*
 * Loads the stat names and the skill, class and race tables, then answers lookups over them by
 * number, name or letter. A number is a position in its vector, so the order of the accepted lines
 * in each file decides it. load() must go through skills, classes and races in that order, because
 * class lines name skills and race lines name classes. Most getters go through skill_at, class_at
 * or race_at, which return null for a number out of range, and then give a fallback value.
 */
#include "common/data/skills_classes.h"

#include "common/config.h"
#include "common/data/data_file.h"
#include "common/log.h"
#include "common/strings.h"

SkillsClasses sc;

namespace {

const char* const kSkillsFile = "dat/skills.txt";
const char* const kClassesFile = "dat/classes.txt";
const char* const kRacesFile = "dat/races.txt";

// A comma-separated list of hexadecimal tile codes; blank pieces are no tiles,
// so a race without avatars really has an empty list.
std::vector<int> read_tile_list(const std::string& column) {
  std::vector<int> tiles;
  std::vector<std::string> pieces;
  split(trim2(column, true), ",", pieces);
  for (const std::string& piece : pieces) {
    std::string p = trim2(piece, false);
    if (!p.empty()) tiles.push_back(static_cast<int>(parse_hex(p)));
  }
  return tiles;
}

// Dividing by a float keeps the fraction: 85 gives 0.85, where an integer division would give 0.
float percent_to_mult(const std::string& column) { return str_to_int(column) / 100.0f; }

}  // namespace

// The pointer leads into the vector, so it must not be kept across a load(). The same holds for
// class_at and race_at.
const skill_struct* SkillsClasses::skill_at(int skill) const {
  if (skill < 0 || skill >= static_cast<int>(skills.size())) return nullptr;
  return &skills[skill];
}

const class_struct* SkillsClasses::class_at(int16_t cls) const {
  if (cls < 0 || cls >= static_cast<int>(classes.size())) return nullptr;
  return &classes[cls];
}

const race_struct* SkillsClasses::race_at(int16_t race) const {
  if (race < 0 || race >= static_cast<int>(races.size())) return nullptr;
  return &races[race];
}

// Takes a pointer to the wanted member, so that all the multiplier getters share one range check
// and one neutral value.
float SkillsClasses::race_mult(int16_t race, float race_struct::*mult) const {
  const race_struct* r = race_at(race);
  return r ? r->*mult : 1.0f;
}

// load() guarantees only the first two columns. Each later one is tested, and a short line keeps
// the struct's defaults, such as -1 for linked_skill.
void SkillsClasses::load_skill(const std::vector<std::string>& f) {
  skill_struct s;
  s.name = f[0];
  s.letter = first_char(f[1]);
  // Looks the name up in stat_names, which must be filled by now; an unknown name gives 0, no
  // stat.
  if (f.size() > 2) s.governing_stat = get_stat_num(f[2]);
  // Only an exact lower-case "y" sets this flag and the next; "Y" or "yes" leaves them off.
  if (f.size() > 3) s.stat_capped = f[3] == "y";
  if (f.size() > 4) s.all_classes = f[4] == "y";
  // Holds the class letter (as an unsigned byte) until the classes are read.
  if (f.size() > 5) s.skill_class = static_cast<unsigned char>(first_char(f[5]));
  if (f.size() > 6) s.id = static_cast<int>(parse_hex(f[6]));
  if (f.size() > 7) s.selective_cap = first_char(f[7]) == 'y';
  if (f.size() > 8) s.bump_stat = str_to_int(f[8]);
  if (f.size() > 9) s.linked_skill = static_cast<int>(parse_hex(f[9]));
  skills.push_back(std::move(s));
}

void SkillsClasses::load_class(const std::vector<std::string>& f) {
  class_struct c;
  // Taken before the push, so it equals the index the class is about to get; the first class is 0.
  c.number = static_cast<int16_t>(classes.size());
  c.name = f[0];
  c.letter = first_char(f[1]);
  // An empty column makes a base class. Only the parent's letter is stored and it is looked up on
  // demand, so a parent may stand further down the file than its sub-class.
  if (!f[2].empty()) {
    c.parent_letter = f[2][0];
    c.has_parent = true;
  }
  c.mana_type = static_cast<signed char>(first_char(f[3]));
  c.armour_grade = first_char(f[4]);
  if (f.size() >= 6) c.text = trim2(f[5], true);
  // Every column from 6 on is a skill name. Names not in the skill table are dropped without a log
  // line.
  for (std::size_t i = 6; i < f.size(); ++i) {
    int skill = get_skill_nr(f[i]);
    if (skill != -1) c.skills.push_back(skill);
  }
  classes.push_back(std::move(c));
}

void SkillsClasses::load_race(const std::vector<std::string>& f) {
  race_struct r;
  r.name = f[0];
  // Each character of the column is a class letter, and letters that match no class are ignored.
  for (char letter : f[1]) {
    int cls = get_class_nr(letter);
    if (cls != -1) r.classes.push_back(static_cast<int16_t>(cls));
  }
  // Keeps the list from being empty: a race whose letters all fail to match gets class 0.
  if (r.classes.empty()) r.classes.push_back(0);
  r.strength_percent = str_to_int(f[2]);
  r.dexterity_percent = str_to_int(f[3]);
  r.intelligence_percent = str_to_int(f[4]);
  // Column 5 is passed over; the index goes from 4 to 6.
  r.reserved_percent = str_to_int(f[6]);
  r.hp_percent = str_to_int(f[7]);
  r.magic_resistance_percent = str_to_int(f[8]);
  r.damage_mult = percent_to_mult(f[9]);
  r.magic_damage_mult = percent_to_mult(f[10]);
  r.stealth_mult = percent_to_mult(f[11]);
  r.paralysis_mult = percent_to_mult(f[12]);
  r.regen_mult = percent_to_mult(f[13]);
  r.to_hit_percent = str_to_int(f[14]);
  r.ac_percent = str_to_int(f[15]);
  r.rage_mult = percent_to_mult(f[16]);
  r.selectable = to_upper(f[17]) == "Y";
  r.male_tiles = read_tile_list(f[18]);
  if (r.male_tiles.empty())
    writelog("WARNING: races [%s] has no male tiles! expect crashing!", r.name.c_str());
  r.female_tiles = read_tile_list(f[19]);
  if (r.female_tiles.empty())
    writelog("WARNING: races [%s] has no female tiles! expect crashing!", r.name.c_str());
  r.text = trim2(f[20], true);
  races.push_back(std::move(r));
}

int SkillsClasses::load() {
  TraceScope trace("SkillsClasses::load");
  // A missing skills file changes nothing, not even the stat names.
  if (!file_readable(kSkillsFile)) return 1;

  // The stat names come before the skills, since load_skill turns stat names into numbers.
  stat_names.clear();
  stat_keys.clear();
  split(common_config.get("stats"), ",", stat_names);
  std::vector<std::string> keys;
  split(common_config.get("stat_keys"), ",", keys);
  for (const std::string& k : keys) stat_keys.push_back(first_char(k));

  skills.clear();
  bool opened = for_each_data_line(kSkillsFile, [&](const DataFields& f, int line_no) {
    if (!has_fields(f, 2, kSkillsFile, line_no)) return true;
    load_skill(f);
    // Tested after the push, so the 100th skill is kept and reading stops there. The message also
    // appears for a file with exactly 100 skills.
    if (skills.size() >= MAX_SKILLS) {
      writelog("Maximum number of skills (%d) reached!!", MAX_SKILLS);
      return false;
    }
    return true;
  });
  if (!opened) return 1;
  if (skills.empty()) writelog("WARNING: No skills defined!");

  // The old table is set aside so that it can be put back if the file cannot be read. A readable
  // file without valid lines does not bring it back: the table is then empty and a warning is
  // logged.
  std::vector<class_struct> old_classes;
  old_classes.swap(classes);
  opened = for_each_data_line(kClassesFile, [&](const DataFields& f, int line_no) {
    // The armour grade sits in column 4, so a line needs five fields.
    if (has_fields(f, 5, kClassesFile, line_no)) load_class(f);
    return true;
  });
  if (!opened) {
    classes.swap(old_classes);
    return 1;
  }
  if (classes.empty()) writelog("WARNING: No classes defined!");

  // Replaces the stored class letters by class numbers: 'w' is held as 119 and becomes 2 if its
  // class is the third. Letters are stored as unsigned bytes, so a negative value can only mean
  // that the line had no such column. A letter without a class becomes -1.
  for (skill_struct& s : skills) {
    if (s.skill_class >= 0) s.skill_class = static_cast<int16_t>(get_class_nr(static_cast<char>(s.skill_class)));
  }

  // Races use the same set-aside scheme, and come last because load_race needs the new class
  // letters.
  std::vector<race_struct> old_races;
  old_races.swap(races);
  opened = for_each_data_line(kRacesFile, [&](const DataFields& f, int line_no) {
    if (has_fields(f, 21, kRacesFile, line_no)) load_race(f);
    return true;
  });
  if (!opened) {
    races.swap(old_races);
    return 1;
  }
  if (races.empty()) writelog("WARNING: No races defined!");
  return 0;
}

// The position plus one, so the third name gives 3 and 0 is left to mean not found.
int SkillsClasses::get_stat_num(const std::string& name) const {
  for (std::size_t i = 0; i < stat_names.size(); ++i)
    if (stat_names[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

std::string SkillsClasses::get_stat_name(int stat) const {
  if (stat < 1 || stat > static_cast<int>(stat_names.size())) return "";
  return stat_names[stat - 1];
}

// A name shorter than three characters comes back whole, and an unknown stat gives "".
std::string SkillsClasses::get_short_stat_name(int stat) const { return get_stat_name(stat).substr(0, 3); }

char SkillsClasses::get_stat_key(int stat) const {
  if (stat < 1 || stat > static_cast<int>(stat_keys.size())) return 0;
  return stat_keys[stat - 1];
}

// The first match wins, so of two skills with the same name only the earlier is found.
int SkillsClasses::get_skill_nr(std::string_view name) const {
  for (std::size_t i = 0; i < skills.size(); ++i)
    if (skills[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string SkillsClasses::get_skillname(int skill) const {
  const skill_struct* s = skill_at(skill);
  return s ? s->name : "";
}

// Searches the id read from the file, not the position. Skills whose line has no id column hold 0,
// so asking for 0 can return the first of them.
std::string SkillsClasses::get_skillname_by_id(int id) const {
  for (const skill_struct& s : skills)
    if (s.id == id) return s.name;
  return "";
}

int SkillsClasses::get_governing_stat(int skill) const {
  const skill_struct* s = skill_at(skill);
  return s ? s->governing_stat : 0;
}

bool SkillsClasses::is_stat_capped(int skill) const {
  const skill_struct* s = skill_at(skill);
  return s && s->stat_capped;
}

bool SkillsClasses::is_selective_cap_skill(int skill) const {
  const skill_struct* s = skill_at(skill);
  return s && s->selective_cap;
}

int SkillsClasses::get_skill_bump_stat(int skill) const {
  const skill_struct* s = skill_at(skill);
  return s ? s->bump_stat : 0;
}

int SkillsClasses::get_linked_skill(int skill) const {
  const skill_struct* s = skill_at(skill);
  return s ? s->linked_skill : -1;
}

// With use_parent, a skill of a sub-class is reported under the parent. If it belongs to class 4
// and that class's parent letter is class 1's, the answer is 1, otherwise 4. A skill without a
// class gives -1 either way, as class_at returns null for it.
int SkillsClasses::get_skill_class(int skill, bool use_parent) const {
  const skill_struct* s = skill_at(skill);
  if (!s) return -1;
  if (use_parent) {
    const class_struct* c = class_at(s->skill_class);
    if (c && c->has_parent) return get_class_nr(c->parent_letter);
  }
  return s->skill_class;
}

int SkillsClasses::get_class_nr(const std::string& name) const {
  for (const class_struct& c : classes)
    if (c.name == name) return c.number;
  return -1;
}

int SkillsClasses::get_class_nr(char letter) const {
  for (const class_struct& c : classes)
    if (c.letter == letter) return c.number;
  return -1;
}

std::string SkillsClasses::get_classname(int16_t cls) const {
  const class_struct* c = class_at(cls);
  return c ? c->name : "";
}

char SkillsClasses::get_short_classname(int16_t cls) const {
  const class_struct* c = class_at(cls);
  return c ? c->letter : 0;
}

int SkillsClasses::get_mana_type(int16_t cls) const {
  const class_struct* c = class_at(cls);
  return c ? c->mana_type : 0;
}

// A class number out of range arrives here as 0 and so gives "".
std::string SkillsClasses::get_mana_type_string(int16_t cls) const {
  switch (get_mana_type(cls)) {
    case 'e': return "energy";
    case 'm': return "mana";
    case 'r': return "rage";
    default: return "";
  }
}

// A number out of range also counts as a base class, so true does not prove that the class exists.
bool SkillsClasses::is_base_class(int16_t cls) const {
  const class_struct* c = class_at(cls);
  return !c || !c->has_parent;
}

// Goes up one step only. -1 can mean an unknown class, a base class or a parent letter that no
// class has.
int SkillsClasses::get_parent_class(int16_t cls) const {
  const class_struct* c = class_at(cls);
  if (!c || !c->has_parent) return -1;
  return get_class_nr(c->parent_letter);
}

// Both numbers must be valid even for a skill open to all classes. Only the class's own list is
// searched, not its parent's.
bool SkillsClasses::class_can_use_skill(int16_t cls, int skill) const {
  const class_struct* c = class_at(cls);
  const skill_struct* s = skill_at(skill);
  if (!c || !s) return false;
  if (s->all_classes) return true;
  for (int k : c->skills)
    if (k == skill) return true;
  return false;
}

// A class may wear its own grade and lighter ones, from 'h' through 'm' to 'l'. Grades 'a' and 'u'
// suit every existing class: an 'l' class wears 'l', 'a' and 'u' but neither 'm' nor 'h'. A class
// with another grade letter wears only 'a' and 'u'.
bool SkillsClasses::class_can_wear_grade(int16_t cls, char grade) const {
  const class_struct* c = class_at(cls);
  if (!c) return false;
  if (c->armour_grade == 'h' || grade == 'a' || grade == 'u') return true;
  if (c->armour_grade == 'm') return grade != 'h';
  if (c->armour_grade == 'l') return grade != 'h' && grade != 'm';
  return false;
}

std::string SkillsClasses::get_racename(int16_t race) const {
  const race_struct* r = race_at(race);
  return r ? r->name : "";
}

std::string SkillsClasses::get_race_text(int16_t race) const {
  const race_struct* r = race_at(race);
  return r ? r->text : "";
}

std::string SkillsClasses::get_class_text(int16_t cls) const {
  const class_struct* c = class_at(cls);
  return c ? c->text : "";
}

bool SkillsClasses::get_race_key(int16_t race) const {
  const race_struct* r = race_at(race);
  return r && r->selectable;
}

// Null for a number out of range, so callers must test the result.
const race_struct* SkillsClasses::get_race(int16_t race) const { return race_at(race); }

// For a loaded race the list has at least one entry, class 0 when its line named no known class.
bool SkillsClasses::race_can_be_class(int16_t race, int16_t cls) const {
  const race_struct* r = race_at(race);
  if (!r) return false;
  for (int16_t c : r->classes)
    if (c == cls) return true;
  return false;
}

float SkillsClasses::get_race_damage_mult(int16_t race) const { return race_mult(race, &race_struct::damage_mult); }

float SkillsClasses::get_race_magic_damage_mult(int16_t race) const { return race_mult(race, &race_struct::magic_damage_mult); }

float SkillsClasses::get_race_stealth_mult(int16_t race) const { return race_mult(race, &race_struct::stealth_mult); }

float SkillsClasses::get_race_paralysis_mult(int16_t race) const { return race_mult(race, &race_struct::paralysis_mult); }

float SkillsClasses::get_race_regen_mult(int16_t race) const { return race_mult(race, &race_struct::regen_mult); }

float SkillsClasses::get_race_rage_mult(int16_t race) const { return race_mult(race, &race_struct::rage_mult); }
