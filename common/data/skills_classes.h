#pragma once
// The character system's names: stats, skills, classes and races. Everything
// else refers to them by number (their position here); names and letters are
// turned into numbers by this table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Stat numbers are 1-based; 0 names no stat.
enum StatNumber { STAT_NONE = 0, STAT_STR = 1, STAT_DEX = 2, STAT_INTEL = 3 };

constexpr int MAX_SKILLS = 100;

struct skill_struct {
  std::string name;
  char letter = 0;
  int governing_stat = 0;
  bool stat_capped = false;
  bool all_classes = false;  // every class may use the skill
  int16_t skill_class = -1;  // class number once the classes are read, -1 for none
  int id = 0;
  bool selective_cap = false;
  int bump_stat = 0;
  int linked_skill = -1;
};

struct class_struct {
  int16_t number = 0;
  std::string name;
  char letter = 0;
  char parent_letter = static_cast<char>(0xFF);
  bool has_parent = false;  // a sub-class of the class with parent_letter
  char armour_grade = 0;    // 'h', 'm' or 'l'
  std::vector<int> skills;
  int mana_type = 0;        // 'm' mana, 'r' rage, 'e' energy
  std::string text;         // description on the character creation screen
};

// Percentages are whole numbers where 100 is neutral; multipliers 1.0 is neutral.
struct race_struct {
  bool selectable = false;
  std::string name;
  std::vector<int16_t> classes;
  int strength_percent = 100;
  int dexterity_percent = 100;
  int intelligence_percent = 100;
  int reserved_percent = 100;
  int hp_percent = 100;
  int magic_resistance_percent = 100;
  int to_hit_percent = 100;
  int ac_percent = 100;
  float damage_mult = 1.0f;
  float magic_damage_mult = 1.0f;
  float stealth_mult = 1.0f;
  float paralysis_mult = 1.0f;
  float regen_mult = 1.0f;
  float rage_mult = 1.0f;
  std::vector<int> male_tiles;    // avatar choices; may be empty (logged at load)
  std::vector<int> female_tiles;
  std::string text;
};

class SkillsClasses {
 public:
  std::vector<skill_struct> skills;
  std::vector<class_struct> classes;
  std::vector<race_struct> races;
  std::vector<std::string> stat_names;  // stat n is element n-1
  std::vector<char> stat_keys;

  // Reads dat/skills.txt, dat/classes.txt and dat/races.txt with the common
  // settings `stats` and `stat_keys`. 0, or 1 when a file cannot be opened
  // (the tables read before it stay filled).
  int load();

  int get_stat_num(const std::string& name) const;
  std::string get_stat_name(int stat) const;
  std::string get_short_stat_name(int stat) const;
  char get_stat_key(int stat) const;

  int get_skill_nr(std::string_view name) const;
  std::string get_skillname(int skill) const;
  std::string get_skillname_by_id(int id) const;
  int get_governing_stat(int skill) const;
  bool is_stat_capped(int skill) const;
  bool is_selective_cap_skill(int skill) const;
  int get_skill_bump_stat(int skill) const;
  int get_linked_skill(int skill) const;
  int get_skill_class(int skill, bool use_parent) const;

  int get_class_nr(const std::string& name) const;
  int get_class_nr(char letter) const;
  std::string get_classname(int16_t cls) const;
  char get_short_classname(int16_t cls) const;
  int get_mana_type(int16_t cls) const;
  std::string get_mana_type_string(int16_t cls) const;
  bool is_base_class(int16_t cls) const;
  int get_parent_class(int16_t cls) const;
  bool class_can_use_skill(int16_t cls, int skill) const;
  bool class_can_wear_grade(int16_t cls, char grade) const;

  std::string get_racename(int16_t race) const;
  // The descriptions on the character creation form; "" for a number out of range.
  std::string get_race_text(int16_t race) const;
  std::string get_class_text(int16_t cls) const;
  bool get_race_key(int16_t race) const;
  const race_struct* get_race(int16_t race) const;
  bool race_can_be_class(int16_t race, int16_t cls) const;
  float get_race_damage_mult(int16_t race) const;
  float get_race_magic_damage_mult(int16_t race) const;
  float get_race_stealth_mult(int16_t race) const;
  float get_race_paralysis_mult(int16_t race) const;
  float get_race_regen_mult(int16_t race) const;
  float get_race_rage_mult(int16_t race) const;

  int max_skills() const { return static_cast<int>(skills.size()); }
  int max_classes() const { return static_cast<int>(classes.size()); }
  int max_races() const { return static_cast<int>(races.size()); }

 private:
  const skill_struct* skill_at(int skill) const;
  const class_struct* class_at(int16_t cls) const;
  const race_struct* race_at(int16_t race) const;
  // A race's multiplier, 1.0 (neutral) for a race number out of range.
  float race_mult(int16_t race, float race_struct::*mult) const;
  void load_skill(const std::vector<std::string>& f);
  void load_class(const std::vector<std::string>& f);
  void load_race(const std::vector<std::string>& f);
};

extern SkillsClasses sc;
