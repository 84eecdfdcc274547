#include "server/script_host.h"

lua_State* lua_state = nullptr;

// Placeholder until the script host is built: no script is loaded.
void init_scripts() {}
