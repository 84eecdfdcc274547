#include "services/server_calls.h"

// Constant-initialised, so that an installer running before main (server/CMakeLists.txt)
// finds it in place.
constinit ServerCalls server_calls{
    .remove_player = [](int, bool, bool) {},
    .process_packet = [](int, const std::string&, bool) { return LINE_HANDLED; },
    .ban_player = [](int, const std::string&, const std::string&) {},
    .load_scripts = [] { return 0; },
};
