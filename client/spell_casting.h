#pragma once
// Casting spells and using abilities: the client's checks before a cast goes out, the
// spell waiting for a direction or a target, and binding spells to hotkeys.
#include <string>

// Results of cast_spell.
constexpr int CAST_NEEDS_DIRECTION = -1, CAST_SENT = 0, CAST_NO_SUCH_SPELL = 1, CAST_NO_TARGET = 1;
constexpr int CAST_TOO_LITTLE = 2, CAST_SKILL_TOO_LOW = 4, CAST_NOT_KNOWN = 6, CAST_NOT_ALLOWED = 8;

// Checks and casts a spell by name. A directional spell becomes the selected spell and
// answers CAST_NEEDS_DIRECTION (with `prompt`, after asking "Which direction?"); an
// auto-targeting one goes at the current target.
int cast_spell(const std::string& name, bool prompt);
// Casts the selected spell at a cell, at the being `id` there (-1 none); 1 when no spell
// is selected.
int use_ability_at(int x, int y, int id);
// Casts a spell at a cell: a spell that needs a direction goes at the being there.
int cast_spell_at(const std::string& name, int x, int y);
// Asks for the spell to bind to a hotkey slot (BIND_KEY mode); `fkey` names the slot as
// the function key F(slot - 9).
void start_spell_binding(int slot, bool fkey);
