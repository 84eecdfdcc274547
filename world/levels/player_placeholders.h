#pragma once
// PLACEHOLDERS for what the level transfer reads and changes in the player record and the
// field of view, which are not built yet. They answer as for an empty player slot and do
// nothing; the field-of-view work replaces them with the player record's own fields.
namespace placeholder {

bool player_in_game(int id);                   // the slot holds a logged-in player
bool player_has_entered(int id);               // the player has entered the game
int player_map_level(int id);                  // the level the player is on (or entering)
void set_player_lag_count(int id, int count);  // the player counts as lagging while above 35
void forget_known_names(int id);               // identity lines are sent again
void send_full_view(int id);                   // a full view update of the player's square

}  // namespace placeholder
