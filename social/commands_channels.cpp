#include "social/commands_channels.h"

#include <string>

#include "common/net/socket.h"
#include "common/strings.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/chat.h"
#include "social/chat_text.h"
#include "world/creatures/player.h"

namespace {

// Blanks alone say nothing; otherwise the text goes on as typed.
bool says_something(const CommandContext& ctx) { return !trim2(ctx.args).empty(); }

void send_on_channel(CommandContext& ctx, char channel) {
  if (says_something(ctx)) chat(ctx.id, ctx.args, channel, 0);
}

// "on" or "1" switch on, "off" or "0" off; anything else leaves the switch and only asks.
// The word the reply names the switch's state with.
const char* switch_channel(const CommandContext& ctx, bool& flag) {
  if (ctx.args == "on" || ctx.args == "1") flag = true;
  if (ctx.args == "off" || ctx.args == "0") flag = false;
  return flag ? "on" : "off";
}

}  // namespace

void command_me(CommandContext& ctx) {
  if (says_something(ctx)) send_emote(ctx.id, ctx.args);
}

void command_global_chat(CommandContext& ctx) { send_on_channel(ctx, CHANNEL_GLOBAL); }
void command_party_chat(CommandContext& ctx) { send_on_channel(ctx, CHANNEL_PARTY); }
void command_clan_chat(CommandContext& ctx) { send_on_channel(ctx, CHANNEL_CLAN); }
void command_trade_chat(CommandContext& ctx) { send_on_channel(ctx, CHANNEL_TRADE); }

void command_global(CommandContext& ctx) {
  if (Player* p = in_game_player(ctx.id)) net.sckSend(ctx.id, "M Global chat is %s.", switch_channel(ctx, p->global_chat));
}

void command_tradechan(CommandContext& ctx) {
  if (Player* p = in_game_player(ctx.id)) net.sckSend(ctx.id, "M Trade channel is %s.", switch_channel(ctx, p->trade_chat));
}
