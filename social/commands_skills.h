#pragma once
// The skill commands: the skill names, the player's own skills and points, lowering a
// skill, capping one so that it rises no further, and pouring one into a skill scroll.
// A skill is named with underscores for its blanks.
#include "social/command_context.h"

void command_trimskill(CommandContext& ctx);
void command_listskills(CommandContext& ctx);
void command_myskills(CommandContext& ctx);
void command_limitskill(CommandContext& ctx);
void command_transferskill(CommandContext& ctx);
