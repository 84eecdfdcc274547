// PLACEHOLDERS (see player_placeholders.h).
#include "world/levels/player_placeholders.h"

namespace placeholder {

// The id is ignored, so even a slot that holds a real player reads as logged out.
bool player_in_game(int) { return false; }
bool player_has_entered(int) { return false; }
int player_map_level(int) { return -1; }
void set_player_lag_count(int, int) {}
void forget_known_names(int) {}
void send_full_view(int) {}

}  // namespace placeholder
