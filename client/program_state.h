#pragma once
// What the client knows of itself for the whole run: where it runs, which machine, how it
// was started, the intro's state and the script state.
#include <string>

struct lua_State;

extern std::string program_dir;  // the program's folder; "" when its path holds none
extern std::string machine_id;   // sent in the login line
// The account password of the forms or of client.cfg (with "-s" or "-c"). Never written
// to a log or a trace.
extern std::string account_password;
extern bool standard_title;  // dat/common.cfg game_name is "ZYT": the intro opens on the title

// The intro's state: 0 title, 1 menu, 2 connected (set by connect), 3 login form,
// 4 character creation form.
enum IntroState { INTRO_TITLE = 0, INTRO_MENU = 1, INTRO_CONNECTED = 2, INTRO_LOGIN = 3, INTRO_CREATE = 4 };
extern int intro_state;

// The command line's modes: "-s" logs in at once with the saved settings, "-c" opens the
// intro at the creation form.
extern bool skip_intro_mode;
extern bool create_mode;

extern lua_State* lua_state;

// The client's name and version, as it shows and sends them.
constexpr const char* CLIENT_NAME = "Drel";
constexpr const char* CLIENT_VERSION = "1.3.42";
