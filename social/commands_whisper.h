#pragma once
// "msg" and "whisper": a private line to one player in the game, by his exact name. A
// gagged player cannot whisper; a player whose ignore list holds the sender's account
// refuses it openly, unless the sender is staff.
#include "social/command_context.h"

void cmd_whisper(CommandContext& ctx);  // "msg", "whisper"
