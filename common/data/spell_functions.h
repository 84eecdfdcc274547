#pragma once
// The names of the spell-function table: a spell's function name selects the
// routine that carries it out. Casting compares the name with the rows in
// order, exactly and case-sensitively; the first equal row wins, and a name in
// no row runs nothing. The combat rules attach one routine per row, by index.
#include <array>
#include <string_view>

constexpr int NUM_SPELL_FUNCTIONS = 54;

inline constexpr std::array<std::string_view, NUM_SPELL_FUNCTIONS> spell_function_names = {
    "quake",     "heal",     "snd",      "flurry",   "bs",        "bash",     "qp",       "cleave",
    "hs",        "disarm",   "bb",       "tc",       "meleeaoe",  "zap",      "taunt",    "charge",
    "turn",      "confuse",  "blinkrnd", "reveal",   "invis",     "fheal",    "curep",    "cured",
    "kill",      "charm",    "harm",     "paralyse", "fireball",  "lbolta",   "lboltch",  "lboltrch",
    "hex",       "manaburn", "clone",    "vamp",     "soultrap",  "spray",    "blink",    "lboltd",
    "summon",    "armour",   "light",    "polymorph", "seth",     "locate",   "unlock",   "resurrect",
    "mark",      "recall",   "banish",   "aoetaunt", "seize",     "script"};

// Row of the first entry equal to the name; -1 when no row has it.
int find_spell_function(std::string_view name);

inline bool is_spell_function(std::string_view name) { return find_spell_function(name) >= 0; }
