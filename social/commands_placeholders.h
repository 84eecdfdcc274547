#pragma once
// PLACEHOLDER until each family of player commands is built (parties and trades, clans,
// information, character settings, skills and stats, player merchants and containers,
// equipment, pets and houses): the handler their words stand on in the table
// (command_words.cpp). The dispatcher has echoed the line; nothing more happens, and the
// word reaches neither the scripts nor the staff sets.
#include "social/command_context.h"

void command_not_built_yet(CommandContext& ctx);
