#pragma once
// The commands that change the character as a whole: coming back to life after death,
// deleting the character for good, sending adamantium coins to the account's delivery
// queue, and changing race on the test server.
#include "social/command_context.h"

void cmd_return_to_life(CommandContext& ctx);          // "res"
void cmd_delete_character(CommandContext& ctx);        // "delete"
void cmd_send_coins_to_delivery(CommandContext& ctx);  // "sendcoins"
void cmd_change_own_race(CommandContext& ctx);         // "race"

// What a player who asked to delete his character is told when it cannot be done now
// (the log says why): nothing of him has changed.
inline constexpr const char* DELETION_REFUSED_TEXT =
    "Your character cannot be deleted at the moment; nothing has changed.";
