/*
 * Answers spell lookups with constants, ignoring the arguments: false, 0 or "invalid", so no spell
 * number can fail.
 */
#include "common/items/table_placeholders.h"

bool placeholder_spell_is_directional(int) { return false; }
bool placeholder_spell_is_autotargeting(int) { return false; }
int placeholder_spell_circle(int) { return 0; }
int placeholder_spell_lvl(int) { return 0; }
std::string placeholder_full_spell_name(int, bool) { return "invalid"; }
std::string placeholder_spell_str(int) { return "invalid"; }
