/*
 * Delivers a private line to one player, echoes it to the sender and writes it to the chat log.
 * Each refusal returns before anything is sent to the recipient.
 */
#include "social/commands_whisper.h"

#include <string>

#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

void cmd_whisper(CommandContext& ctx) {
  const std::string name = next_word(ctx);
  if (name.empty()) {
    send_message(ctx.id, "Invalid player!");
    return;
  }
  // Room is needed for the name, the blank and at least one character: "bob h" has 5 and passes,
  // "bob " has 4 and does not. The substr below relies on this.
  if (ctx.args.size() < name.size() + 2) {
    send_message(ctx.id, "Empty message not sent!");
    return;
  }
  Player& sender = ctx.player;
  if (sender.get_health(HN_GAGGED) != 0) {
    send_message(ctx.id, "Whispering disabled whilst gagged!");
    return;
  }
  // The name is taken to stand at the start of the arguments, one blank before the text.
  const std::string text = ctx.args.substr(name.size() + 1);
  const int to = find_player(name);
  if (to < 0) {
    send_message(ctx.id, "Recipient not found!");
    return;
  }
  const Player& recipient = player_table[to];
  if (!ctx.is_gm && !sender.dm && string_in_vector(recipient.ignore_list, sender.account_name)) {
    send_message(ctx.id, recipient.name + " has you on ignore!");
    return;
  }
  // Asked last, so a whisper refused above uses up none of the sender's allowance.
  if (!take_chat_line(ctx.id, text.size())) return;
  net.sckSend(to, "W %s %c%s", sender.name.c_str(), COLOUR_WHISPER, text.c_str());
  net.sckSend(ctx.id, "M Message sent to %s!", name.c_str());
  net.sckSend(ctx.id, "W1%s (whisper): %s", sender.name.c_str(), text.c_str());
  writechat("%s to %s (whisper): %s", sender.name.c_str(), recipient.name.c_str(), text.c_str());
}
