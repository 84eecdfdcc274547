#pragma once
// The dungeon master's own character: dying, invisibility, buffs, perks, spells, stats, pets,
// items and test events. Each handler reads its arguments from the context and answers the sender;
// the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void cmd_die_instantly(CommandContext& ctx);          // die
void cmd_switch_invisibility(CommandContext& ctx);    // invis/i
void cmd_show_own_status(CommandContext& ctx);        // showhealth
void cmd_set_own_buff(CommandContext& ctx);           // buff
void cmd_set_own_perk(CommandContext& ctx);           // setperk
void cmd_reset_hunger(CommandContext& ctx);           // rh
void cmd_show_summon_slots(CommandContext& ctx);      // slots
void cmd_toggle_werewolf_form(CommandContext& ctx);   // wolf
void cmd_learn_all_spells(CommandContext& ctx);       // learnallspells
void cmd_learn_spell(CommandContext& ctx);            // learnspell
void cmd_unlearn_spell(CommandContext& ctx);          // unlearnspell
void cmd_set_own_stat(CommandContext& ctx);           // setstat
void cmd_set_own_stats(CommandContext& ctx);          // setstats
void cmd_evolve_own_pet(CommandContext& ctx);         // evolve
void cmd_unload_own_pet(CommandContext& ctx);         // unloadpet
void cmd_load_own_pet(CommandContext& ctx);           // loadpet
void cmd_swap_own_pet(CommandContext& ctx);           // swappet
void cmd_make_item(CommandContext& ctx);              // makeitem/mi
void cmd_give_self_named_items(CommandContext& ctx);  // ra
void cmd_empty_own_inventory(CommandContext& ctx);    // di/delinv
void cmd_resend_own_inventory(CommandContext& ctx);   // si
void cmd_curse_own_weapon(CommandContext& ctx);       // testcurse
void cmd_show_test_event(CommandContext& ctx);        // event/e
void cmd_show_steal_event(CommandContext& ctx);       // steal
