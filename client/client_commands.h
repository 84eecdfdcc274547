#pragma once
// The client's own commands: a typed line beginning with '#' never goes to the server.
#include <string>

// "#res w h" (the screen size), "#resetmm" (forget the explored area of this level),
// "#rg" or "#rt" (reload the tile graphics); anything else is unknown.
void do_client_command(const std::string& line);
