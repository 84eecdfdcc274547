#pragma once
// The dungeon master's own character: dying, invisibility, buffs, perks, spells, stats, pets,
// items and test events. Each handler reads its arguments from the context and answers the sender;
// the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void dm_die(CommandContext& ctx);  // die
void dm_invis(CommandContext& ctx);  // invis/i
void dm_showhealth(CommandContext& ctx);  // showhealth
void dm_buff(CommandContext& ctx);  // buff
void dm_setperk(CommandContext& ctx);  // setperk
void dm_rh(CommandContext& ctx);  // rh
void dm_slots(CommandContext& ctx);  // slots
void dm_wolf(CommandContext& ctx);  // wolf
void dm_learnallspells(CommandContext& ctx);  // learnallspells
void dm_learnspell(CommandContext& ctx);  // learnspell
void dm_unlearnspell(CommandContext& ctx);  // unlearnspell
void dm_setstat(CommandContext& ctx);  // setstat
void dm_setstats(CommandContext& ctx);  // setstats
void dm_evolve(CommandContext& ctx);  // evolve
void dm_unloadpet(CommandContext& ctx);  // unloadpet
void dm_loadpet(CommandContext& ctx);  // loadpet
void dm_swappet(CommandContext& ctx);  // swappet
void dm_makeitem(CommandContext& ctx);  // makeitem/mi
void dm_ra(CommandContext& ctx);  // ra
void dm_delinv(CommandContext& ctx);  // di/delinv
void dm_si(CommandContext& ctx);  // si
void dm_testcurse(CommandContext& ctx);  // testcurse
void dm_event(CommandContext& ctx);  // event/e
void dm_steal(CommandContext& ctx);  // steal
