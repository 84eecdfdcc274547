#pragma once
// A player whose login was accepted enters the world: a ship passenger rejoins his ship,
// the player is placed, statuses that must not outlive a logout are cleared, the client
// receives the start-of-game lines in the fixed order it reads them in, and the player is
// announced, gets his pet, party, ignore list and bind level back and meets the
// post_login script.
#include <string>

// `program` is the client's program name from the login line (logged only). False when
// the player could not be placed (the start level cannot be loaded): the caller removes
// him, unsaved.
bool enter_game(int slot, bool new_character, const std::string& program);

// The start-of-game lines, in order: "INIT ...", the statistics line, the sight, the
// settings line "p ...", the equipment line, the two skills lines, the 60 item binds, the
// 60 spell binds and the known spells.
void send_start_of_game(int slot);
