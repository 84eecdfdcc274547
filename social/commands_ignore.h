#pragma once
// "ignore" and "unignore": the accounts whose chat and whispers a player does not receive.
// The list is kept in the database table ignorePlayer, one row per ignoring and ignored
// account, and in the player's record (read at login) so that chat need not ask the
// database. Ignoring is by account: every character of it is ignored.
#include "social/command_context.h"

void cmd_ignore_account(CommandContext& ctx);    // "ignore"
void cmd_unignore_account(CommandContext& ctx);  // "unignore"
