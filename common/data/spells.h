#pragma once
// The spell table: every spell and ability players and monsters can use,
// indexed by its hexadecimal id. The routine that carries a spell out is found
// by its function name in the spell-function table (spell_functions.h).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/items/item.h"

constexpr unsigned MAX_SPELL_ID = 0xFFF;

enum SpellTargetMode { TARGET_NONE = 0, TARGET_DIRECTIONAL = 1, TARGET_AUTO = 2 };

struct spell_struct {
  std::string name;       // key of name lookups and source of the spoken words
  std::string full_name;  // display name; may be empty
  std::string func_name;  // row name in the spell-function table
  int lvl = 0;
  std::vector<int16_t> classes;  // class numbers, -1 for letters that are no class
  int cost_type = 0;             // 'm' mana, 'r' rage, 'e' energy
  int skill = 0;                 // school; -1 when not a skill
  int cost = 0;
  int cooloff = 0;
  int target_mode = TARGET_NONE;
  bool req_targ = false;
  Item item;
  std::string parameters;
  std::string wav;
  int effect_nr = 0;
  std::string req;
  int skill_req = 0;
  int circle = 0;
  bool can_target_player = false;
  std::string text;  // description on the client's ability page
};

class Spells {
 public:
  std::vector<spell_struct> rows;  // index = spell id; filled by load()
  std::vector<int> staff_school_skills;
  int max_level = 1;               // only ever raised

  // Rebuilds the table from dat/spells.txt (max_level keeps its value); 0. When the file
  // cannot be read the table stays as it was, and 1.
  int load();

  bool is_valid_id(int id) const { return id >= 0 && id < static_cast<int>(rows.size()); }
  std::string get_spell_str(int id) const;
  std::string get_full_spell_name(int id, bool plain) const;
  std::string get_full_spell_name(const std::string& name, bool plain) const;
  std::string get_spell_func_name(int id) const;
  int get_lvl(int id) const { return is_valid_id(id) ? rows[id].lvl : 0; }
  int get_circle(int id) const { return is_valid_id(id) ? rows[id].circle : 0; }
  int get_skill(int id) const { return is_valid_id(id) ? rows[id].skill : -1; }
  int get_skill_req(int id) const { return is_valid_id(id) ? rows[id].skill_req : 0; }
  std::string get_req(int id) const;
  int get_mana_req(int id) const { return is_valid_id(id) ? rows[id].cost : 0; }
  int get_cost_type(int id) const { return is_valid_id(id) ? rows[id].cost_type : 'm'; }
  int get_cooloff(int id) const { return is_valid_id(id) ? rows[id].cooloff : 0; }
  bool is_directional(int id) const { return is_valid_id(id) && rows[id].target_mode == TARGET_DIRECTIONAL; }
  bool is_autotargeting(int id) const { return is_valid_id(id) && rows[id].target_mode == TARGET_AUTO; }
  bool req_targ(int id) const { return is_valid_id(id) && rows[id].req_targ; }
  bool can_target_player(int id) const { return is_valid_id(id) && rows[id].can_target_player; }
  bool class_can_use(int id, int cls) const;
  Item get_item(int id) const;
  std::string get_parameters(int id) const;
  int get_effect_nr(int id) const { return is_valid_id(id) ? rows[id].effect_nr : 0; }
  std::string get_wav_name(int id) const;
  // The optional description shown on the ability page; "" for an invalid number.
  std::string get_description(int id) const;
  // Casting chance 0..99 at the given skill.
  int get_success_chance(int id, float skill) const;
  // The spell's school is one of the common setting cast_with_words_skills.
  bool cast_with_words(int id) const;

  // First spell with exactly this name; -1 for "" or none.
  int get_spell_id(const std::string& name) const;
  // First spell with exactly this function name; -1 for none.
  int get_spell_id_from_func(const std::string& func_name) const;
  int get_num_spells() const { return static_cast<int>(rows.size()); }
  int get_max_level() const { return max_level; }
  bool is_staff_school(int skill);
  // The spoken word of a lower-case letter or digit; "" for anything else.
  std::string get_word(char letter) const;

 private:
  void store_line(const std::vector<std::string>& f);
  void rebuild_index();
  std::unordered_map<std::string, int> by_name_;
  std::unordered_map<std::string, int> by_func_;
  bool staff_schools_read_ = false;
};

extern Spells spells;
