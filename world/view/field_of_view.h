#pragma once
// What each player sees: the square of 19 x 19 cells around him on his level. A view
// update sends him the objects of the whole square, or after a short step only those of
// the strip the step uncovered; a creature that moves or changes is sent as one creature
// line to every player near it. Walls hide nothing here: what keeps a creature out of the
// picture is its own state.
#include <utility>
#include <vector>

class Player;
class Sentient;

constexpr int VIEW_RADIUS = 9;

// One view update for the player: a full one when (dx, dy) is (0, 0) or a step of 9 or
// more, else the strip a step of (dx, dy) uncovered. `request` is the number of the move
// the update answers (0 when none). 1 for a null player, else 0.
int compute_and_send_fov(Player* p, int dx, int dy, int request);

// Full updates for every player in the game on the creature's level within 10 squares of
// it, and, when old_x >= 0, on the old level within 10 squares of (old_x, old_y).
void update_everyones_fov(Sentient* s, int old_x, int old_y, int old_level);
// Full updates for every player in the game on the level (-1: on every level).
void update_everyones_fov(int level);
// Full updates for every player in the game on the level within 10.5 squares of (x, y).
void update_everyones_fov(int x, int y, int level);
// update_everyones_fov for the creature of that id (nothing when none).
void update_fov(int id);
// What appeared on the cells of the level (creatures made there): every player in the game
// on it whose square holds one of them gets the entries of those cells added to his
// picture, closed by his position, and nothing of the rest of his square, so the cost
// follows the cells, not what his square holds. Nothing leaves a picture this way: what
// went from a cell takes a full update.
void update_everyones_cells(int level, std::vector<std::pair<int, int>> cells);

// The creature's line to every player in use near it (within 9 squares) but itself and
// the excluded slot; those it has left are told so once. In batch mode the lines wait in
// the players' pending lines.
void send_sent_update(int id, bool batch, int excluded_slot);
// Every player forgets the monster's identity line, so that it is sent again.
void make_players_forget_mob_name(int id);
