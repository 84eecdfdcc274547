#pragma once
// The intro screens before each connection.
#include <string>

// What the user chose; the arguments are edited in place (the account, the new
// character's name, gender letter, race, class and look, the server list index).
enum IntroResult { INTRO_QUIT = -1, INTRO_LOG_IN = 0, INTRO_CREATE_CHARACTER = 1 };
int do_intro(std::string& account, std::string& new_name, char& gender, short& race, short& cls, int& avatar,
             int& server_idx);

// Forgets what the screens keep for the whole run (hero and corner avatars, the title
// scene's step, the menu choice, the login form's focus), as at program start.
void reset_intro_screens();
