#pragma once
// Face-to-face trades: "trade" offers a trade to a player within three squares, for 60
// seconds; "taccept" opens it, after which each side's drops go into his trade basket;
// "dotrade" confirms, and the second confirmation hands both baskets over; "tcancel" gives
// every basket back to its owner. A basket is emptied as soon as it has been handed over
// or given back, so that no path can hand it over twice.
#include "social/command_context.h"

void cmd_offer_trade(CommandContext& ctx);    // "trade"
void cmd_accept_trade(CommandContext& ctx);   // "taccept"
void cmd_cancel_trade(CommandContext& ctx);   // "tcancel"
void cmd_confirm_trade(CommandContext& ctx);  // "dotrade"
