#pragma once
// Spells that damage or curse: one target (harm, zap, bolts, fireball, vampyric touch,
// death touch, mana burn, hex, soul trap) and several (the spray cone, the earthquake and
// explosions, the directional and the chained bolt). Each is an effect routine of the
// spell-function table (rules/spells.h).
#include <string>

#include "rules/spells.h"

class Sentient;

DREL_SPELL_ROUTINE(spell_harm);
DREL_SPELL_ROUTINE(ability_zap);
DREL_SPELL_ROUTINE(spell_lightning_bolt_autotarget);
DREL_SPELL_ROUTINE(spell_fireball);
DREL_SPELL_ROUTINE(spell_vampyric_attack);
DREL_SPELL_ROUTINE(spell_kill);
DREL_SPELL_ROUTINE(spell_mana_burn);
DREL_SPELL_ROUTINE(spell_hex);
DREL_SPELL_ROUTINE(spell_soultrap);

// Area and chained damage.
DREL_SPELL_ROUTINE(spell_spray);
DREL_SPELL_ROUTINE(spell_earthquake);
DREL_SPELL_ROUTINE(spell_lightning_bolt_directional);
DREL_SPELL_ROUTINE(spell_chain_lightning);
// Hurts every creature of another alignment in the square of that radius around (x, y).
void explosion(int source_id, int x, int y, int level, int radius, int dice_count, int dice_sides);

// One square of the spray cone: (caster, origin x, y, the square's x, y, level, free).
using SprayHandler = void (*)(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast);
// Walks the cone from (cx, cy) towards (tx, ty), calling the handler once per square.
void spray_area(Sentient* caster, int cx, int cy, int level, int tx, int ty, bool free_cast, SprayHandler handler);
void spray_sleep(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast);
void spray_fire(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast);
void spray_frost(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast);
void spray_arcane(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast);
void spray_bleed(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast);
void spray_poison(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast);
