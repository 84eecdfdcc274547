#pragma once
// The small routines through which spells, item use, the per-player timer, the request
// lines and scripts give or take a status and change hit points or mana outside an
// ordinary blow. Each resolves its creature by id first and does nothing (answering 0 or
// false) for a creature that does not exist or an id outside its range.
#include <string>

#include "common/items/item.h"

// Setters of one player status, each telling the player. Ids above 99 do nothing.
// Hallucination: a slot 0-4 in the game; both messages come before the status, and the
// view is refreshed.
void make_hallucinated(int slot, int value);
void make_paralyzed(int id, int value);
void make_blind(int id, int value);
// Choking until cleared; not for the undead or the inorganic. The message names the item
// only when one is given.
void make_choking(int id, const Item& item);
void make_sleeping(int id, int value);
void make_peering(int id);
void unhide_player(int slot);
// Out of invisibility and hiding, when either was on.
void make_visible(int slot);
// Ends meditation (and stone form), unless the player flies: true when it ended.
bool stop_meditating(int slot);

// A creature's status by id; the player's state line follows a change of a player's.
void set_health(int id, int hn, int value);
int get_health(int id, int hn);  // 0 for a creature that does not exist

// A random draw code shown to a hallucinating player instead of a creature's own: an item
// with a picture, or a monster body (the server installs it in the view's services).
int draw_hallucination_code();
// "Death vision!" and a blow of 10 to 29 per cent of the player's maximum hit points.
void send_death_vision(int player_id, const std::string& name);
// Gives the plague: true when it took.
bool disease_player(int player_id, bool no_sync);
void polymorph_player_into_werewolf(int player_id);

// The griefer rule: a player criminal long enough is barred from player combat by a token,
// which goes again once his criminal status has cleared.
void check_griefer(int player_id);
// Login and level changes remember the player's square as the griefer rule's last one;
// nothing in the rule reads it yet.
void note_griefer_position(int player_id);
// The two may fight each other in player-versus-player combat (always for a monster, for
// a player with himself and on an arena).
bool both_pvp(int id1, int id2);

// Damage from a cause: through do_combat and attack_cleanup when the attacker exists (so
// resistances, the player-combat rules and rewards apply), else directly. The change of
// hit points (negative for damage, 0 when nothing happened).
int hurt(int id, int amount, const std::string& cause, int attacker_id, bool update_fov);
// Hit points and mana gained, at most up to the maximum; the dead are not healed.
int heal(int id, int amount, bool sync);
int restore_mana(int id, int amount);
