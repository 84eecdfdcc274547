#pragma once
// The senders through which the server's rules reach the clients: messages to one player,
// to a level or to everyone near a creature, the player's own state lines, the game time,
// text windows and the exchange of identity lines when a player joins. Every line goes
// through the transport's send to one connection, so lines sent inside a group send leave
// batched. The message helpers address players in the game; sends to a slot without a
// connection are dropped by the transport.
#include <string>

#include "common/message_colours.h"  // the colours the senders take
#include "world/view/view_services.h"  // get_displayed_health_percent

class Sentient;

// What a message line is to the client, by its leading letter: a plain message, a hint of
// the help (which a player may switch off) or a report of a fight.
enum class MessageKind : char { plain = 'M', help = 'P', combat = 'O' };
// Whether a routine that can tell the player what it did says so.
enum class Notice { silent, announced };
// The kind's letter, a blank and the text: the one plain reply is send_message(id, text).
void send_message(int id, const std::string& text, MessageKind kind = MessageKind::plain);
// "M " with the colour character (when not 0) and the text to every player in the game on
// the level, or on every level when level is negative.
void server_msg(const std::string& text, char colour, int level);
// "M " ("O " for combat) with the colour (24 when 0) and the text to every player in the
// game on the creature's level within 9 squares of it.
void local_msg(Sentient* s, const std::string& text, bool combat, char colour);
// "M ", colour 18 and the text to every other player in the game on the player's level
// within 15 squares of him: what he does in an arena.
void tell_arena_onlookers(int id, const std::string& text);
// The player's emote, heard by himself and by the players within 5 squares on his level.
void send_emote(int id, const std::string& text, bool to_others = true);
// Whether another player in the game is near enough to hear the player's emote.
bool emote_has_listeners(int id);
// To the sender as a message, to the rest of his party as "<name> (party): <text>".
void send_party_message(int id, const std::string& text);
// The colour of a chat kind: 19 for 'e', 18 for 'g', 24 otherwise.
char get_chat_colour(char kind);

// The player's state lines (ids 0-4; any other id is ignored).
void sync_health(int id);
void sync_stats(int id);  // with the arena flag of the player's level
void sync_all(int id);    // statistics, then health
void sync_arms(int id);
void sync_polymorph(int id);

// Single lines.
void send_time(int id, bool scrambled);
void send_world_time(int id);
// The player sent to (x, y) of the level by the server itself (world/levels/level_orders.h);
// 0.
int send_player_to_xyz(int id, int x, int y, int level);
void reveal_map(int id, bool flag);
void send_ship_health(int id);
void fake_pd(int id);
void send_motd(int id);

// Text windows: newlines (announcement) or backslash-n pairs (multi-line message) break
// the lines, underscores are blanks; the window text travels compressed.
void send_announcement(int id, const std::string& text);
// "title::text": the title as a message line, the text in the window.
void send_multiline_message(int id, const std::string& text);

// Identity lines between the player and everyone else in the game: at login (joined) with
// the "has joined the game." notice, and after every equipment change.
void send_player_joined(int id, bool joined);
