#pragma once
// The client's own scripts ("clientscripts/") in the one script state lua_state.

// Opens the libraries and the client script interface and runs the scripts; the number
// of script files that failed.
int setup_client_scripts();
// Runs the scripts again in the state they have (Alt+F5); the number of files that failed.
int reload_client_scripts();
// The script hooks: auxbox every 100 ms, auxbox_keypressed for every key read.
void call_auxbox();
void call_auxbox_keypressed(int key, int character, int scancode);
