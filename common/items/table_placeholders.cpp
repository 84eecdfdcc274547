#include "common/items/table_placeholders.h"

int placeholder_max_classes() { return 0; }
char placeholder_short_classname(int) { return 0; }
int placeholder_max_skills() { return 0; }
std::string placeholder_skillname(int) { return ""; }
std::string placeholder_stat_name(int) { return ""; }
std::string placeholder_short_stat_name(int) { return ""; }
bool placeholder_spell_is_directional(int) { return false; }
bool placeholder_spell_is_autotargeting(int) { return false; }
int placeholder_spell_circle(int) { return 0; }
int placeholder_spell_lvl(int) { return 0; }
std::string placeholder_full_spell_name(int, bool) { return "invalid"; }
std::string placeholder_spell_str(int) { return "invalid"; }
void placeholder_copy_tile(int, int) {}
