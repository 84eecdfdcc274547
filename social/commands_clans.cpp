#include "social/commands_clans.h"

#include <string>

#include "common/id_pool.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/saved_text.h"
#include "common/strings.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/clans.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

// Seconds a clan invitation waits for "join".
constexpr int CLAN_INVITE_SECONDS = 60;
constexpr std::size_t CLAN_NAME_MAX = 25;

// Every in-game player of the clan tag but `except` (-1: all) gets the line.
void tell_clan(const std::string& tag, int except, const std::string& line) {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (const Player* p = in_game_player(slot); p && slot != except && !tag.empty() && p->clan == tag)
      net.sckSend(slot, line);
}

// The player's clan tag changes, and the others see him again with it.
void set_clan_tag(int slot, const std::string& tag) {
  if (Player* p = in_game_player(slot)) {
    p->clan = tag;
    send_player_joined(slot, false);
  }
}

}  // namespace

void cmd_found_clan(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string tag = next_word(ctx);
  if (!p.clan.empty()) {
    send_message(ctx.id, "Leave your current clan before making a new one!");
  } else if (tag.empty()) {
    send_message(ctx.id, "usage: makeclan clan-tag");
    send_message(
        ctx.id,
        "The clan-tag (eg WoWz, SPAM) should stand for something and is max 4 characters long. You can set the full "
        "clan name at a later time.");
  } else if (tag.size() > CLAN_TAG_MAX) {
    send_message(ctx.id, "Clan-tag 4 must be characters maximum!");
  } else if (!is_alphanumeric(tag)) {
    send_message(ctx.id, "Clan-tag must be alpha numeric characters only!");
  } else if (clans.create_clan(p.name, tag, tag) != 0) {
    send_message(ctx.id, "Clan creation failed - make sure the clan tag is unique!");
  } else {
    send_message(
        ctx.id,
        "Clan creation successful! You should now invite some people to join, as your clan will not be saved until "
        "there are at least 3 members (including yourself).");
    set_clan_tag(ctx.id, tag);
    writelog("New clan \"%s\" created (but not ratified) by %s", tag.c_str(), p.name.c_str());
  }
}

void cmd_invite_to_clan(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string name = next_word(ctx);
  if (name.empty()) {
    send_message(ctx.id, "usage: claninvite playername");
    return;
  }
  const int target = find_player(name);
  if (target < 0) {
    send_message(ctx.id, "Player not found!");
  } else if (target == ctx.id) {
    send_message(ctx.id, "You cannot invite yourself into your own clan!");
  } else if (!clans.get_clan_name(name).empty()) {
    net.sckSend(ctx.id,
                "M %s is already a member of a clan. They must leave that clan before you can invite them to join "
                "yours.",
                name.c_str());
  } else if (player_table[target].clan_invite_from >= 0) {
    net.sckSend(ctx.id, "M %s already has a clan invitation (which should expire shortly).", name.c_str());
  } else {
    Player& invited = player_table[target];
    invited.clan_invite_from = ctx.id;
    invited.cooloffs[CO_CLAN_INVITE] = CLAN_INVITE_SECONDS;
    net.sckSend(ctx.id, "M You have invited %s to join your clan!", name.c_str());
    net.sckSend(target, "M %s has invited you to join the %s clan. Type %c/join %cto join.", p.name.c_str(),
                clans.get_clan_name(p.name).c_str(), COLOUR_LIGHT_GREEN, COLOUR_WHITE);
  }
}

void cmd_join_clan(CommandContext& ctx) {
  Player& p = ctx.player;
  if (p.clan_invite_from < 0) {
    send_message(ctx.id, "You don't have an invitation to join a clan (or it has expired).");
    return;
  }
  const Player* inviter = in_game_player(p.clan_invite_from);
  if (!inviter) return;
  const bool was_unratified = clans.is_unratified(clans.get_clan_name(inviter->name));
  if (clans.invite_member(inviter->name, p.name) != 0) {
    send_message(ctx.id, "There was a problem adding you to the clan!");
    return;
  }
  const std::string tag = clans.get_clan_name(p.name);
  net.sckSend(ctx.id, "M You have joined the %s clan!", tag.c_str());
  p.clan = tag;
  if (was_unratified && !clans.is_unratified(tag)) {
    clans.refresh_members(ctx.id);
    writelog("New clan \"%s\" ratified.", tag.c_str());
  }
  send_player_joined(ctx.id, false);
  tell_clan(tag, ctx.id, "M " + p.name + " has joined the " + tag + " clan!");
}

void cmd_expel_clan_member(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string member = next_word(ctx);
  const std::string tag = clans.get_clan_name(member);
  if (clans.expel_member(p.name, member) != 0) {
    send_message(ctx.id, "Failed to expel clan member!");
    return;
  }
  const int expelled = find_player(member);
  if (expelled >= 0) {
    net.sckSend(expelled, "M You have been removed from the %s clan!", tag.c_str());
    set_clan_tag(expelled, "");
  }
  tell_clan(tag, expelled, "M " + member + " has been removed from the " + tag + " clan!");
}

void cmd_leave_clan(CommandContext& ctx) {
  Player& p = ctx.player;
  if (clans.leave(p.name) != 0) {
    send_message(ctx.id, "Failed to leave clan! Either you are the leader of a clan or are not in a clan.");
    return;
  }
  const std::string tag = p.clan;
  net.sckSend(ctx.id, "M You have left the %s clan!", tag.c_str());
  set_clan_tag(ctx.id, "");
  tell_clan(tag, ctx.id, "M " + p.name + " has left the " + tag + " clan!");
}

void cmd_list_clan_members(CommandContext& ctx) { clans.list_members(ctx.id); }

void cmd_abdicate_clan_leadership(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string heir = next_word(ctx);
  if (heir.empty()) {
    send_message(ctx.id, "usage: abdicate new-leader");
    send_message(ctx.id, "The new leader must be a member of the clan.");
  } else if (heir == p.name || clans.change_leader(p.clan, p.name, heir) != 0) {
    net.sckSend(ctx.id, "M Abdication failed: is %s a member of the clan?", heir.c_str());
  } else {
    send_message(ctx.id, "Abdication successful - you are no longer the leader of the clan.");
    const int to = find_player(heir);
    if (to >= 0)
      net.sckSend(to, "M %s has abdicated and now you are the new leader of %s!", p.name.c_str(),
                  clans.get_full_clan_name(heir).c_str());
  }
}

void cmd_set_clan_name(CommandContext& ctx) {
  Player& p = ctx.player;
  if (ctx.args.empty()) {
    send_message(ctx.id, "usage: setclanname new-full-clan-name");
  } else if (ctx.args.size() > CLAN_NAME_MAX) {
    send_message(ctx.id, "Full clan names must be 25 characters maximum!");
  } else if (has_control_byte(ctx.args)) {
    send_message(ctx.id, "Invalid characters!");
  } else if (clans.set_full_name(p.clan, p.name, ctx.args) != 0) {
    send_message(ctx.id, "Clan name change failed!");
  } else {
    send_message(ctx.id, "Clan name change ok. (Look at yourself to check the new name.)");
  }
}

void cmd_set_clan_tag(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string tag = next_word(ctx);
  if (tag.empty()) {
    send_message(ctx.id, "usage: setclantag new-clan-tag");
  } else if (tag.size() > CLAN_TAG_MAX) {
    send_message(ctx.id, "Clan-tags must be 4 characters maximum!");
  } else if (!is_alphanumeric(tag)) {
    send_message(ctx.id, "Clan-tag must be alpha numeric characters only!");
  } else {
    const std::string old_tag = p.clan;
    if (clans.rename_tag(p.name, tag) != 0) {
      send_message(ctx.id, "Clan-tag change failed ... tag is probably already in use!");
      return;
    }
    send_message(ctx.id, "Clan-tag change successful!");
    for (int slot = 0; slot < MAX_PLAYERS; ++slot)
      if (const Player* member = in_game_player(slot); member && !old_tag.empty() && member->clan == old_tag)
        set_clan_tag(slot, tag);
  }
}

void cmd_set_clan_rank(CommandContext& ctx) {
  Player& p = ctx.player;
  const std::string member = next_word(ctx);
  const int rank = next_int(ctx, 0);
  // Only the ranks of the leader and the officers themselves: a rank below the leader's,
  // read from a clan file written by hand, passes the clan list's own rule (which the row of
  // "claninvite" follows) but not this one.
  const int own = clans.get_member_rank(p.name, "");
  if (own != CLAN_LEADER && own != CLAN_OFFICER) {
    send_message(ctx.id, "You are not a leader or officer of a clan!");
  } else if (member.empty() || rank < CLAN_OFFICER) {
    send_message(ctx.id, "usage: setrank member rank[2+]");
    send_message(
        ctx.id,
        "Consult manual for details on ranks, but 2 is the highest that can be set, and use 5 for no permissions.");
  } else if (clans.set_member_rank(p.name, member, rank)) {
    send_message(ctx.id, "Set rank failed.");
  } else {
    net.sckSend(ctx.id, "M Set rank successful: %s's new rank is %d.", member.c_str(), rank);
  }
}

void cmd_dissolve_clan(CommandContext& ctx) {
  Player& p = ctx.player;
  if (!clans.is_leader_of(p.name, p.clan)) {
    send_message(ctx.id, "You must be the leader of a clan to dissolve it!");
    return;
  }
  if (next_word(ctx) != "DISSOLVE") {
    send_message(ctx.id, "If you really want to dissolve the clan, type:");
    send_message(ctx.id, "/dissolveclan DISSOLVE");
    return;
  }
  const std::string tag = p.clan;
  const std::string name = p.name;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (const Player* member = in_game_player(slot); member && member->clan == tag) set_clan_tag(slot, "");
  writelog("%s dissolved clan %s", name.c_str(), tag.c_str());
  clans.dissolve(name);
  send_message(ctx.id, "Clan dissolved successfully.");
}
