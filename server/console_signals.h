#pragma once
// Stopping the server from its console: Ctrl-C (SIGINT), a closed terminal (SIGHUP) and
// SIGTERM from the system or a supervisor. The handler only notes that a signal came; the
// main loop picks it up on its next pass and shuts down in order, saving every player.

// Logs "Signal <n> trapped - exiting." and sets quit_flag. Nothing else: the current pass
// of the main loop ends and the shutdown follows.
void myexit(int signal_number);

// Installs the handler for the console's stop signals.
void install_console_handler();
// Puts the default handling back (tests).
void remove_console_handler();

// Called once per pass: when a stop signal came since the last call, myexit(999).
void take_console_signal();
