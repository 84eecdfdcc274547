#pragma once
// The information commands: who is online (in more detail for staff), the titles a player
// may choose, achievements, criminal time, buffs, collected ears and perks. They only
// report; the achievements hook may do what the scripts like.
#include "social/command_context.h"

void cmd_list_players(CommandContext& ctx);         // "who", "w", "wc"
void cmd_show_titles(CommandContext& ctx);          // "titles"
void cmd_show_achievements(CommandContext& ctx);    // "eggs"
void cmd_show_criminal_time(CommandContext& ctx);   // "crimtime"
void cmd_list_buffs(CommandContext& ctx);           // "buffs"
void cmd_list_collected_ears(CommandContext& ctx);  // "ears"
void cmd_list_perks(CommandContext& ctx);           // "perks"
