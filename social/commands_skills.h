#pragma once
// The skill commands: the skill names, the player's own skills and points, lowering a
// skill, capping one so that it rises no further, and pouring one into a skill scroll.
// A skill is named with underscores for its blanks.
#include "social/command_context.h"

void cmd_lower_skill(CommandContext& ctx);             // "trimskill"
void cmd_list_skill_names(CommandContext& ctx);        // "listskills"
void cmd_show_own_skills(CommandContext& ctx);         // "myskills"
void cmd_cap_skill(CommandContext& ctx);               // "limitskill"
void cmd_pour_skill_into_scroll(CommandContext& ctx);  // "transferskill"
