#pragma once
// Parties: players who share experience and loot, speak on the party channel and follow each
// other on the party panel. A party has no record: it is the players in the game who carry
// the same `party` number (-1 none, 1-9 the flag game's teams, 10 and up players' parties),
// and there is no leader. The panel is kept up to date by the "p" lines:
//   "p 1 <id> <draw code hex> <hp%> <x> <y> <level> <ship> <mana%> <rage> <lvl>" a member's state,
//   "p 0 <id>" that member left, "p 2 0" the receiver is in no party any more.
// All take player slots; slots that are not in the game change nothing.
#include <string>

// The most players one party holds.
constexpr int MAX_PARTY_SIZE = 5;

// The members of the player's party in the game and alive (he himself too); with `all`
// false only those within their sight + 6 of him on his level. 0 without a party.
int count_party_members(int slot, bool all);
// "M Members of your party:", each member's name in slot order (the dead too) and the total;
// "M You are not in a party!" without one.
void list_party_members(int slot);
// The joiner accepts the inviter's invitation: the inviter's party (made for him when he has
// none), the messages to both, and the panel lines both ways.
void join_party(int inviter, int joiner);
// The player leaves his party: "p 2 0" to him, the others told.
void leave_party(int slot);
// Any member takes another out of the party; the target's own "p 2 0" is the caller's.
void remove_from_party(int remover, int target);
// The others of the party are told the leaver (-1: nobody) is gone. A players' party left
// with one member who is still logging in is disbanded for him: true then.
bool party_member_left(int leaver, int party);

// The member's "p 1" line to `to`: what send_party_member_info (world/view/view_services.h)
// sends once the server has installed it.
void send_party_member_line(int to, int member);
// The player's "p 1" line to the other members (only those on his level when asked).
void send_party_info(int slot, bool same_level_only);
// The "p 1" lines of the other members to the player.
void send_current_party_info_to_new_member(int slot);

// The party operations in their seam (services/party_services.h).
void install_parties();
