/*
 * Holds the client's run-wide globals; the intro starts on its menu.
 */
#include "client/program_state.h"

std::string program_dir;
std::string machine_id;
std::string account_password;
bool standard_title = false;
int intro_state = INTRO_MENU;
bool skip_intro_mode = false;
bool create_mode = false;
lua_State* lua_state = nullptr;
